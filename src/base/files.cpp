/*
 * Reads regular files through a descriptor and finds files by name. DosFile owns one descriptor:
 * Open sets it and the name that errors carry, reads and Seek move its offset, and Close or the
 * destructor gives it up. Failures come back as an IoError holding errno, or 0 and a reason in
 * words where the system reported none.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kyvo {

IoResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t limit,
                                             const char* tooLarge) {
  DosFile f;
  if (auto r = f.Open(path); !r.ok()) return r.error;
  auto size = f.Size();
  if (!size.ok()) return size.error;
  // Checked before the buffer is allocated; a file of exactly limit bytes passes.
  if (static_cast<uint64_t>(*size) > limit) return IoError{"read", path, 0, tooLarge};
  std::vector<uint8_t> bytes(static_cast<size_t>(*size));
  // A file that shrank since Size fails here; one that grew is cut at the earlier size.
  if (auto r = f.ReadExact(bytes.data(), bytes.size()); !r.ok()) return r.error;
  if (auto r = f.Close(); !r.ok()) return r.error;
  return bytes;
}

DosFile::~DosFile() {
  if (fd >= 0) close(fd);
}

// Takes errno as it stands, so call it before anything else can change it.
IoError DosFile::Fail(const std::string& op) const { return IoError{op, name, errno}; }

IoResult<bool> DosFile::Open(const std::string& path) {
  name = path;
  // Without blocking: opening a FIFO or a device for reading may wait for ever.
  fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail("open");
  struct stat st;
  if (fstat(fd, &st) != 0) return Fail("open");
  if (S_ISDIR(st.st_mode)) {
    // A read-only open of a directory succeeds, so the error is set by hand.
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
    // One read may bring less than asked, so only 0 means the end: with 2 bytes left and n = 4,
    // the calls give 2, then 0, and the result is 2.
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
  // An empty file is at its end at once, and so is an offset sought past the end.
  return *p >= *s;
}

IoResult<bool> DosFile::Close() {
  int r = close(fd);
  // Forgotten even when close fails, or the destructor would close a number that may by then
  // belong to another file.
  fd = -1;
  if (r != 0) return Fail("close");
  return true;
}

std::string FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a file";
}

std::string GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}

static bool IsPlainFile(const std::string& p) {
  struct stat st;
  // stat follows links, so a link to a folder is refused too.
  return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FSearch(const std::string& name, const std::string& list) {
  if (IsPlainFile(name)) return name;
  for (size_t at = 0; at <= list.size();) {
    // Without a further colon the entry runs to the list's end: "/a:/b" gives 0 to 2, then 3 to 5,
    // and at = 6 ends the loop.
    const size_t end = std::min(list.find(':', at), list.size());
    const std::string dir = list.substr(at, end - at);
    at = end + 1;
    // An empty entry does not stand for the current directory.
    if (dir.empty()) continue;
    std::string candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
    if (IsPlainFile(candidate)) return candidate;
  }
  return "";
}

}  // namespace kyvo
