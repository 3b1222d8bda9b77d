// The C library functions of fail_call.h, defined in the test program so that the program's
// calls come here first; each passes on to the library's own unless it is the one to fail.
#include "fail_call.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace kyvo::test {
namespace {

struct Armed {
  bool used = false;
  std::string fn;
  int left = 0;  // calls until the first failing one; 0 when disarmed
  int times = 0;
  int err = 0;
  std::string under;
  bool failed = false;
};
Armed armed[4];
int armedCount = 0;  // slots in use, for the quick check of every call

// A name as the fd's path reads: relative ones from the current directory, without "./".
std::string Absolute(const char* name) {
  char buf[4096];
  const std::string path =
      name[0] == '/' || !getcwd(buf, sizeof buf) ? name : std::string(buf) + "/" + name;
  return std::filesystem::path(path).lexically_normal().string();
}

std::string PathOf(int fd) {
  char buf[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

// True when this call is one to fail; errno is then set. A dying call does not return.
bool Fails(const char* fn, const std::string& path) {
  for (Armed& a : armed) {
    if (a.left == 0 || a.fn != fn || path.rfind(a.under, 0) != 0) continue;
    if (a.left > 1) {
      a.left--;
      continue;
    }
    if (--a.times == 0) a.left = 0;
    a.failed = true;
    if (a.err == FailCall::Die) kill(getpid(), SIGKILL);
    errno = a.err;
    return true;
  }
  return false;
}

template <class F>
F Next(const char* fn) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, fn));
}

}  // namespace

FailCall::FailCall(std::string fn, int nth, int err, std::string under, int times) {
  for (slot = 0; armed[slot].used; slot++) {
  }
  armed[slot] = {true, std::move(fn), nth, times, err, std::move(under)};
  armedCount++;
}
FailCall::~FailCall() {
  armed[slot] = {};
  armedCount--;
}
bool FailCall::Failed() const { return armed[slot].failed; }

}  // namespace kyvo::test

using kyvo::test::Absolute;
using kyvo::test::Fails;
using kyvo::test::Next;
using kyvo::test::PathOf;

// The armed check first (the path only when armed), then the library's own function.
#define PASS_ON(fn, path, ...)                                     \
  do {                                                             \
    if (kyvo::test::armedCount > 0 && Fails(#fn, path)) return -1; \
    static const auto next = Next<decltype(&::fn)>(#fn);           \
    return next(__VA_ARGS__);                                      \
  } while (0)

extern "C" {
ssize_t read(int fd, void* buf, size_t n) { PASS_ON(read, PathOf(fd), fd, buf, n); }
ssize_t write(int fd, const void* buf, size_t n) { PASS_ON(write, PathOf(fd), fd, buf, n); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  PASS_ON(pwrite, PathOf(fd), fd, buf, n, at);
}
int fsync(int fd) { PASS_ON(fsync, PathOf(fd), fd); }
int fchmod(int fd, mode_t mode) noexcept { PASS_ON(fchmod, PathOf(fd), fd, mode); }
int fchown(int fd, uid_t uid, gid_t gid) noexcept { PASS_ON(fchown, PathOf(fd), fd, uid, gid); }
int ftruncate(int fd, off_t len) noexcept { PASS_ON(ftruncate, PathOf(fd), fd, len); }
int fallocate(int fd, int mode, off_t at, off_t len) {
  PASS_ON(fallocate, PathOf(fd), fd, mode, at, len);
}
int rename(const char* from, const char* to) noexcept { PASS_ON(rename, Absolute(to), from, to); }
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  PASS_ON(linkat, Absolute(to), fromDir, from, toDir, to, flags);
}
int unlink(const char* path) noexcept { PASS_ON(unlink, Absolute(path), path); }
int fsetxattr(int fd, const char* name, const void* value, size_t n, int flags) noexcept {
  PASS_ON(fsetxattr, PathOf(fd), fd, name, value, n, flags);
}
int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  if (kyvo::test::armedCount > 0 && (flags & O_TMPFILE) == O_TMPFILE &&
      Fails("O_TMPFILE", Absolute(path)))
    return -1;
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}
}
