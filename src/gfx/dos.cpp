#include "gfx/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>

namespace kyvo {

std::string IoError::Reason() const {
  if (err != 0) return std::strerror(err);
  return why.empty() ? "failed" : why;
}

int IoError::Code() const {
  if (err > 0 && err < 256) return err;
  return op == "write" || op == "create" || op == "close" ? 101 : 100;
}

std::string IoError::Report() const {
  return "Runtime error " + std::to_string(Code()) + ": " + op + " " + file + ": " + Reason();
}

IoResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t limit,
                                             const char* tooLarge) {
  DosFile f;
  if (auto r = f.Open(path); !r.ok()) return r.error;
  auto size = f.Size();
  if (!size.ok()) return size.error;
  if (static_cast<uint64_t>(*size) > limit) return IoError{"read", path, 0, tooLarge};
  std::vector<uint8_t> bytes(static_cast<size_t>(*size));
  if (auto r = f.ReadExact(bytes.data(), bytes.size()); !r.ok()) return r.error;
  if (auto r = f.Close(); !r.ok()) return r.error;
  return bytes;
}

namespace {

// Temporary files of a save: this prefix and six characters of mkostemp. A later save knows
// a stale one by its name and by the lock that only a living save holds on it.
constexpr std::string_view TempPrefix = ".kyvo-save-";

bool IsTempName(std::string_view name) {
  return name.size() == TempPrefix.size() + 6 && name.starts_with(TempPrefix);
}

// Removes the temporary files of killed saves from dir.
void RemoveStaleTemps(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!IsTempName(e->d_name)) continue;
    int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dirfd(d), e->d_name, 0);
    close(fd);
  }
  closedir(d);
}

bool InGroup(gid_t gid) {
  if (gid == getegid()) return true;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  const int n = getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(n, 0), gid) != groups.end();
}

// One file of a save, from its checks to its replacement.
struct Saving {
  std::string name;    // as the caller gave it, for the messages
  std::string target;  // the file written: the name, or the file its symlink points to
  std::string dir;     // the target's directory
  std::span<const uint8_t> bytes;
  int fd = -1;  // the target when rewritten in place, else the temporary file
  bool inPlace = false;
  std::string temp;  // the temporary file while it is not renamed

  explicit Saving(const FileBytes& f) : name(f.path), target(f.path), bytes(f.bytes) {}
  Saving(const Saving&) = delete;
  ~Saving() {
    if (fd >= 0) close(fd);
    if (!temp.empty()) unlink(temp.c_str());
  }
  IoError Fail(const char* op, int err = errno) const { return IoError{op, name, err}; }

  // Checks the target and makes the new file whole, replacing nothing yet.
  IoResult<bool> Prepare() {
    struct stat st;
    const bool exists = lstat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail("create");
    if (exists && S_ISLNK(st.st_mode)) {
      char* real = realpath(name.c_str(), nullptr);
      if (!real)
        return errno == ENOENT ? IoError{"create", name, 0, "dangling symbolic link"}
                               : Fail("create");
      target = real;
      free(real);
    }
    const size_t slash = target.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    RemoveStaleTemps(dir);
    if (exists) {
      if (stat(target.c_str(), &st) != 0) return Fail("create");
      if (S_ISDIR(st.st_mode)) return Fail("create", EISDIR);
      if (!S_ISREG(st.st_mode)) return IoError{"create", name, 0, "not a regular file"};
      // Opening the target for writing asks what a plain write would; nothing is changed yet.
      fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return Fail("create");
      if (fstat(fd, &st) != 0) return Fail("create");
      const bool canOwn = geteuid() == 0 || (st.st_uid == geteuid() && InGroup(st.st_gid));
      inPlace = st.st_nlink > 1 || !canOwn ||
                faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
      if (inPlace) {
        // Space first, so that a full disk refuses the save before a byte is overwritten.
        if (bytes.size() > static_cast<uint64_t>(st.st_size) &&
            fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
          return Fail("write");
        return true;
      }
      close(fd);
      fd = -1;
    }
    std::string t = (dir == "/" ? "" : dir) + "/" + std::string(TempPrefix) + "XXXXXX";
    fd = mkostemp(t.data(), O_CLOEXEC);
    if (fd < 0) return Fail("create");
    temp = t;
    if (flock(fd, LOCK_EX) != 0) return Fail("create");
    if (auto r = WriteAll(fd, bytes, false, name); !r.ok()) return r;
    // Owner and group before the mode: a change of owner clears the set-id bits.
    mode_t mode;
    if (exists) {
      struct stat own;
      if (fstat(fd, &own) != 0) return Fail("create");
      if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) &&
          fchown(fd, st.st_uid, st.st_gid) != 0)
        return Fail("create");
      mode = st.st_mode & 07777;
    } else {
      mode = umask(0);  // the mode a plain create gives
      umask(mode);
      mode = 0666 & ~mode;
    }
    if (fchmod(fd, mode) != 0) return Fail("create");
    if (fsync(fd) != 0) return Fail("write");
    return true;
  }

  // Puts the new file in place of the old one, flushed to disk.
  IoResult<bool> Replace() {
    if (inPlace) {
      if (auto r = WriteAll(fd, bytes, true, name); !r.ok()) return r;
      if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return Fail("write");
      if (fsync(fd) != 0) return Fail("write");
    } else {
      if (rename(temp.c_str(), target.c_str()) != 0) return Fail("create");
      temp.clear();
      // The new name survives a power cut only once the directory is on disk too.
      if (int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        const bool synced = fsync(d) == 0 || errno == EINVAL;
        const int err = errno;
        close(d);
        if (!synced) return Fail("write", err);
      }
    }
    const int r = close(fd);
    fd = -1;
    if (r != 0) return Fail("close");
    return true;
  }
};

}  // namespace

IoResult<bool> WriteAll(int fd, std::span<const uint8_t> bytes, bool at0, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        at0 ? pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done))
            : write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return IoError{"write", name, n < 0 ? errno : ENOSPC};
    done += static_cast<size_t>(n);
  }
  return true;
}

IoResult<bool> WriteFilesSafely(const std::vector<FileBytes>& files) {
  std::vector<std::unique_ptr<Saving>> saves;
  for (const FileBytes& f : files) {
    saves.push_back(std::make_unique<Saving>(f));
    if (auto r = saves.back()->Prepare(); !r.ok()) return r;
  }
  for (auto& s : saves)
    if (auto r = s->Replace(); !r.ok()) return r;
  return true;
}

IoResult<bool> WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFilesSafely({{path, bytes}});
}

DosFile::~DosFile() {
  if (fd >= 0) close(fd);
}

IoError DosFile::Fail(const std::string& op) const { return IoError{op, name, errno}; }

IoResult<bool> DosFile::Open(const std::string& path) {
  name = path;
  // Without blocking: opening a FIFO or a device for reading may wait for ever.
  fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail("open");
  struct stat st;
  if (fstat(fd, &st) != 0) return Fail("open");
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return Fail("open");
  }
  if (!S_ISREG(st.st_mode)) return IoError{"open", name, 0, "not a regular file"};
  if (fcntl(fd, F_SETFL, 0) != 0) return Fail("open");  // reads of the file itself may wait
  return true;
}

IoResult<int64_t> DosFile::Size() {
  struct stat st;
  if (fstat(fd, &st) != 0) return Fail("size");
  return static_cast<int64_t>(st.st_size);
}

IoResult<int64_t> DosFile::Pos() {
  off_t p = lseek(fd, 0, SEEK_CUR);
  if (p < 0) return Fail("seek");
  return static_cast<int64_t>(p);
}

IoResult<bool> DosFile::Seek(int64_t pos) {
  if (pos < 0) {
    errno = EINVAL;
    return Fail("seek");
  }
  if (lseek(fd, static_cast<off_t>(pos), SEEK_SET) < 0) return Fail("seek");
  return true;
}

IoResult<size_t> DosFile::Read(uint8_t* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = read(fd, buf + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Fail("read");
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

IoResult<bool> DosFile::ReadExact(uint8_t* buf, size_t n) {
  auto r = Read(buf, n);
  if (!r.ok()) return r.error;
  if (*r != n) return IoError{"read", name, 0, "file ends too early"};
  return true;
}

IoResult<bool> DosFile::Eof() {
  auto p = Pos();
  if (!p.ok()) return p.error;
  auto s = Size();
  if (!s.ok()) return s.error;
  return *p >= *s;
}

IoResult<bool> DosFile::Close() {
  int r = close(fd);
  fd = -1;
  if (r != 0) return Fail("close");
  return true;
}

std::string Dos::GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

static bool IsPlainFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string Dos::FSearch(const std::string& name, const std::string& list) {
  if (IsPlainFile(name)) return name;
  std::stringstream dirs(list);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    std::string candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
    if (IsPlainFile(candidate)) return candidate;
  }
  return "";
}

IoResult<std::string> Dos::GetCurDir() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) {
    const int err = errno;
    // The kernel still knows the removed directory's name, marked " (deleted)".
    std::string name = ".";
    if (ssize_t n = readlink("/proc/self/cwd", buf, sizeof buf - 1); n > 0) {
      name.assign(buf, static_cast<size_t>(n));
      if (const std::string mark = " (deleted)"; name.ends_with(mark))
        name.resize(name.size() - mark.size());
    }
    return IoError{"list", name, err};
  }
  std::string d = buf;
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

std::string Dos::CurDir() {
  auto d = GetCurDir();
  return d.ok() ? *d : "/";
}

IoResult<bool> Dos::ChDir(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) return IoError{"chdir", dir, errno};
  return true;
}

}  // namespace kyvo
