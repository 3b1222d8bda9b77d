/*
 * Reads and changes the process's working directory, handing back the system's error number on
 * failure.
 */
#include "gfx/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace kyvo {

IoResult<std::string> Dos::GetCurDir() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) {
    // Saved first because readlink may overwrite errno.
    const int err = errno;
    // The kernel still knows the removed directory's name, marked " (deleted)".
    std::string name = ".";
    // readlink adds no terminating zero, so the name is built from the returned length.
    if (ssize_t n = readlink("/proc/self/cwd", buf, sizeof buf - 1); n > 0) {
      name.assign(buf, static_cast<size_t>(n));
      if (const std::string mark = " (deleted)"; name.ends_with(mark))
        name.resize(name.size() - mark.size());
    }
    return IoError{"list", name, err};
  }
  std::string d = buf;
  // Callers can append a file name directly; the root stays a single slash.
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
