// The program's flushes reach the browser's storage: fsync of a file or a folder in the page's
// folder waits until the storage has taken every change made there. A change the storage
// refuses is undone in the folder, and the flush fails as on a full disk, so a save says so
// and leaves the old file as it was.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>

namespace {

// 0 kept (or not in the folder), 1 refused for want of room, 2 refused otherwise, 3 a bad fd.
EM_ASYNC_JS(int, PageFlush, (int fd), { return await Module.kyvo.flush(fd); });

}  // namespace

extern "C" int fsync(int fd) {
  static constexpr int Errors[] = {0, ENOSPC, EIO, EBADF};
  const int r = PageFlush(fd);
  if (r == 0) return 0;
  errno = Errors[r];
  return -1;
}
