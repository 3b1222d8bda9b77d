// Saves on Linux: unnamed new files, reserved space, early writeback, access lists and
// extended attributes.
#include "base/save_linux.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

namespace kyvo::save {

namespace {

// An unnamed file is named through its link in /proc; root can do without.
bool HaveProc() {
  static const bool have = access("/proc/self/fd", X_OK) == 0;
  return have;
}

bool Unsupported() { return errno == ENOTSUP || errno == ENOSYS; }

// True when fd's access list says more than its mode bits.
bool HasExtendedAcl(int fd) {
  acl_t a = acl_get_fd(fd);
  if (!a) return false;
  const bool extended = acl_equiv_mode(a, nullptr) != 0;
  acl_free(a);
  return extended;
}

// The new file may have inherited a folder's default list: it is set even when the old file
// has only its mode bits.
bool CopyAcl(int from, int to) {
  acl_t a = acl_get_fd(from);
  if (!a) return Unsupported();
  const bool ok =
      (acl_equiv_mode(a, nullptr) == 0 && !HasExtendedAcl(to)) || acl_set_fd(to, a) == 0;
  acl_free(a);
  return ok;
}

// The value of one attribute, or nothing when it cannot be read.
std::optional<std::vector<char>> Attribute(int fd, const char* name) {
  for (int tries = 0; tries < 3; tries++) {  // it may grow between the two calls
    const ssize_t n = fgetxattr(fd, name, nullptr, 0);
    if (n < 0) return std::nullopt;
    std::vector<char> value(static_cast<size_t>(n));
    const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

// Every attribute but the access lists, which CopyAcl gives. One the new file already has
// with the same value (a security label given by the system) is left as it is.
bool CopyAttributes(int from, int to) {
  const ssize_t n = flistxattr(from, nullptr, 0);
  if (n < 0) return Unsupported();
  std::vector<char> names(static_cast<size_t>(n));
  const ssize_t got = flistxattr(from, names.data(), names.size());
  if (got < 0) return false;
  for (size_t at = 0; at < static_cast<size_t>(got);) {
    const char* name = names.data() + at;
    at += std::string_view(name).size() + 1;
    if (std::string_view(name).starts_with("system.posix_acl_")) continue;
    const auto value = Attribute(from, name);
    if (!value) return false;
    if (Attribute(to, name) == value) continue;
    if (fsetxattr(to, name, value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace

int OpenUnnamed(const std::string& dir, mode_t mode) {
  if (!HaveProc() && geteuid() != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

int LinkUnnamed(int fd, const std::string& path) {
  if (!HaveProc()) return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

int Reserve(int fd, off_t len) { return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, len); }

void StartWriteback(int fd) { sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

// In the user namespace: the one the owner of a file may always write.
constexpr const char* NoteName = "user.kyvo.saving";

int SetNote(int fd, const std::string& note) {
  return fsetxattr(fd, NoteName, note.data(), note.size(), 0);
}

std::string Note(int fd) {
  const auto value = Attribute(fd, NoteName);
  return value ? std::string(value->begin(), value->end()) : "";
}

bool CopyAccess(int from, int to) { return CopyAcl(from, to) && CopyAttributes(from, to); }

}  // namespace kyvo::save
