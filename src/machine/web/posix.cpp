// What a save relies on that the runtime's POSIX layer lacks or gets wrong. The whole page is
// one process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <map>
#include <utility>

#include "base/save_linux.h"

// The Linux-only calls of a save, answered as on a system without them: the save takes its
// portable way (a named temporary file, nothing reserved, nothing more than the mode to copy,
// no note on a copy of old contents).
namespace kyvo::save {

int OpenUnnamed(const std::string&, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}
int LinkUnnamed(int, const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}
int Reserve(int, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}
void StartWriteback(int) {}
int SetNote(int, const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}
std::string Note(int) { return ""; }
bool CopyAccess(int, int) { return true; }

}  // namespace kyvo::save

// The runtime's flock grants every lock, so a save would take another save's temporary file
// for a dead one and remove it. Here a lock on a file is held by the descriptor that took it
// while that descriptor stays open on the same file.
extern "C" int flock(int fd, int op) {
  static std::map<std::pair<dev_t, ino_t>, int> held;
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  const std::pair<dev_t, ino_t> file{st.st_dev, st.st_ino};
  if (op & LOCK_UN) {
    if (auto it = held.find(file); it != held.end() && it->second == fd) held.erase(it);
    return 0;
  }
  if (auto it = held.find(file); it != held.end() && it->second != fd) {
    struct stat owner;
    if (fstat(it->second, &owner) == 0 && owner.st_dev == st.st_dev && owner.st_ino == st.st_ino) {
      errno = EWOULDBLOCK;  // a wait for it would never end: nothing else runs meanwhile
      return -1;
    }
  }
  held[file] = fd;
  return 0;
}

// The runtime's statfs answers fixed figures and no file system's type, for any path. The
// page's folders are the browser's storage, kept on the user's own disk: the file selector
// labels them as it labels a local hard disk.
extern "C" int statfs(const char* path, struct statfs* fs) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  *fs = {};
  fs->f_type = 0xEF53;  // ext4's
  fs->f_bsize = 4096;
  fs->f_namelen = 255;
  return 0;
}
