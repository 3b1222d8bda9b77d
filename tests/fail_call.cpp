// The C library functions of fail_call.h, defined in the test program so that the program's
// calls come here first; each passes on to the library's own unless it is the one to fail.
#include "fail_call.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kyvo::test {
namespace {

struct Armed {
  std::string fn;
  int left = 0;  // calls until the failing one; 0 when it has come
  int err = 0;
  std::string under;
  bool failed = false;
} armed;

// A name as the fd's path reads: relative ones from the current directory.
std::string Absolute(const char* name) {
  if (name[0] == '/') return name;
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) + "/" + name : name;
}

std::string PathOf(int fd) {
  char buf[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

// True when this call is the one to fail; errno is then set.
bool Fails(const char* fn, const std::string& path) {
  if (armed.left == 0 || armed.fn != fn || path.rfind(armed.under, 0) != 0) return false;
  if (--armed.left > 0) return false;
  armed.failed = true;
  errno = armed.err;
  return true;
}

template <class F>
F Next(const char* fn) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, fn));
}

}  // namespace

FailCall::FailCall(std::string fn, int nth, int err, std::string under) {
  armed = {std::move(fn), nth, err, std::move(under)};
}
FailCall::~FailCall() { armed = {}; }
bool FailCall::Failed() const { return armed.failed; }

}  // namespace kyvo::test

using kyvo::test::Absolute;
using kyvo::test::Fails;
using kyvo::test::Next;
using kyvo::test::PathOf;

// The armed check first (the fd's path only when armed), then the library's own function.
#define PASS_ON(fn, path, ...)                                     \
  do {                                                             \
    if (kyvo::test::armed.left > 0 && Fails(#fn, path)) return -1; \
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
}
