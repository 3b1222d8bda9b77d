// Helpers for the save tests: who saves, what a file is, what a save left in its folder.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/dos.h"
#include "session.h"

namespace kyvo::test {

using Bytes = std::vector<uint8_t>;

constexpr uid_t Nobody = 65534;
inline bool Root() { return geteuid() == 0; }
// Who saves in the permission cases: nobody when the tests run as root, else the tester.
inline uid_t Saver() { return Root() ? Nobody : geteuid(); }

struct Stat {
  struct stat st {};
  explicit Stat(const std::string& p, bool follow = true) {
    if ((follow ? stat(p.c_str(), &st) : lstat(p.c_str(), &st)) != 0) st = {};
  }
};

// The names in dir that start with prefix.
inline std::vector<std::string> Named(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> t;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) t.push_back(e.path().string());
  return t;
}
// The temporary files of a save left in dir, and the copies of old contents.
inline std::vector<std::string> Temps(const std::string& dir) { return Named(dir, ".kyvo-save-"); }
inline std::vector<std::string> Copies(const std::string& dir) { return Named(dir, ".kyvo-old-"); }

// A save in a child process as uid, with umask 022; the error's reason, "" when saved.
inline std::string SaveAs(uid_t uid, const std::string& name, const Bytes& bytes) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  std::string reason = "did not end";
  auto save = [&] {
    close(pipeFds[0]);
    if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
                             setresuid(uid, uid, uid) != 0))
      _exit(2);
    umask(022);
    auto r = WriteFileSafely(name, bytes);
    const std::string said = r.ok() ? "" : r.error.Reason();
    if (write(pipeFds[1], said.data(), said.size()) < 0) _exit(3);
  };
  const bool ended = EndsWithin(std::chrono::seconds(1), save);
  close(pipeFds[1]);
  if (ended) {
    reason.clear();
    char buf[256];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) reason.append(buf, n);
  }
  close(pipeFds[0]);
  return reason;
}

}  // namespace kyvo::test
