// What the runtime's POSIX layer lacks and a save relies on. The whole page is one process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <utility>

// fallocate is declared but missing. The memory file system has no space to reserve: the
// answer is the one the save code takes for a file system that cannot reserve.
extern "C" int fallocate(int, int, off_t, off_t) {
  errno = ENOSYS;
  return -1;
}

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
