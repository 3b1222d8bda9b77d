// The runtime declares fallocate but has none. Its memory file system has no space to reserve:
// the answer is the one the save code takes for a file system that cannot reserve.
#include <fcntl.h>

#include <cerrno>

extern "C" int fallocate(int, int, off_t, off_t) {
  errno = ENOSYS;
  return -1;
}
