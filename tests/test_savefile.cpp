// Saving over what a user has: links, protected files and directories, other owners, modes,
// FIFOs, temporary files of killed saves, and a failure at every step of a save.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>

#include "fail_call.h"
#include "gfx/dos.h"
#include "session.h"

namespace kyvo {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

const Bytes Old = {1, 2, 3}, New = {4, 5, 6, 7};
constexpr uid_t Nobody = 65534;
bool Root() { return geteuid() == 0; }
// Who saves in the permission cases: nobody when the tests run as root, else the tester.
uid_t Saver() { return Root() ? Nobody : geteuid(); }

struct Stat {
  struct stat st {};
  explicit Stat(const std::string& p, bool follow = true) {
    if ((follow ? stat(p.c_str(), &st) : lstat(p.c_str(), &st)) != 0) st = {};
  }
};

// The names of the temporary files of a save left in dir.
std::vector<std::string> Temps(const std::string& dir) {
  std::vector<std::string> t;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(".kyvo-save-")) t.push_back(e.path().string());
  return t;
}

// A save in a child process as the saver, with umask 022; the error's reason, "" when saved.
std::string SaveAs(uid_t uid, const std::string& name, const Bytes& bytes) {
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
  const bool ended = test::EndsWithin(std::chrono::seconds(1), save);
  close(pipeFds[1]);
  if (ended) {
    reason.clear();
    char buf[256];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) reason.append(buf, n);
  }
  close(pipeFds[0]);
  return reason;
}

// Each case: a directory "c" made by set-up, a save of c/T.KYV by the saver, then checks.
struct Case {
  const char* what;
  bool needsRoot;  // a file of another owner can only be made by root
  std::function<void(test::TempDir&)> setUp;
  const char* refused;  // the reason, or nullptr when the save must succeed
  std::function<void(test::TempDir&)> check;
};

void Own(const std::string& p, uid_t uid) {
  if (Root()) {
    EXPECT_EQ(lchown(p.c_str(), uid, uid), 0) << p;
  }
}
void Put(test::TempDir& d, const std::string& name, mode_t mode, uid_t uid = Saver()) {
  d.Write(name, Old);
  chmod(d.File(name).c_str(), mode);
  Own(d.File(name), uid);
}

TEST(Save, KeepsLinksPermissionsOwnersAndModes) {
  ino_t before = 0;
  auto inode = [&](test::TempDir& d) { before = Stat(d.File("c/T.KYV")).st.st_ino; };
  auto sameFile = [&](test::TempDir& d) {
    EXPECT_EQ(Stat(d.File("c/T.KYV")).st.st_ino, before);  // rewritten in place
  };
  const Case cases[] = {
      {"symlink", false,
       [](test::TempDir& d) {
         mkdir("c/real", 0755);
         Own(d.File("c/real"), Saver());
         Put(d, "c/real/A.KYV", 0644);
         symlink("real/A.KYV", "c/T.KYV");
       },
       nullptr,
       [](test::TempDir& d) {
         EXPECT_TRUE(S_ISLNK(Stat(d.File("c/T.KYV"), false).st.st_mode));
         EXPECT_EQ(d.Read("c/real/A.KYV"), New);
         EXPECT_TRUE(Temps(d.File("c/real")).empty());
       }},
      {"dangling symlink", false, [](test::TempDir&) { symlink("GONE.KYV", "c/T.KYV"); },
       "dangling symbolic link",
       [](test::TempDir& d) {
         EXPECT_TRUE(S_ISLNK(Stat(d.File("c/T.KYV"), false).st.st_mode));
         EXPECT_FALSE(fs::exists(d.File("c/GONE.KYV")));
       }},
      {"hard link", false,
       [&](test::TempDir& d) {
         Put(d, "c/T.KYV", 0644);
         link("c/T.KYV", "c/H.KYV");
         inode(d);
       },
       nullptr,
       [&](test::TempDir& d) {
         EXPECT_EQ(d.Read("c/H.KYV"), New);
         sameFile(d);
       }},
      {"read-only file", false, [](test::TempDir& d) { Put(d, "c/T.KYV", 0444); },
       "Permission denied", [](test::TempDir& d) { EXPECT_EQ(d.Read("c/T.KYV"), Old); }},
      {"read-only directory, writable file", false,
       [&](test::TempDir& d) {
         Put(d, "c/T.KYV", 0644);
         chmod("c", 0555);
         inode(d);
       },
       nullptr, sameFile},
      {"file of another owner, writable by the saver", true,
       [&](test::TempDir& d) {
         Put(d, "c/T.KYV", 0666, 0);
         inode(d);
       },
       nullptr,
       [&](test::TempDir& d) {
         EXPECT_EQ(Stat(d.File("c/T.KYV")).st.st_uid, 0u);
         sameFile(d);
       }},
      {"mode 0640", false, [](test::TempDir& d) { Put(d, "c/T.KYV", 0640); }, nullptr,
       [](test::TempDir& d) { EXPECT_EQ(Stat(d.File("c/T.KYV")).st.st_mode & 07777, 0640u); }},
      {"new file", false, [](test::TempDir&) {}, nullptr,
       [](test::TempDir& d) { EXPECT_EQ(Stat(d.File("c/T.KYV")).st.st_mode & 07777, 0644u); }},
      {"FIFO", false, [](test::TempDir&) { mkfifo("c/T.KYV", 0666); }, "not a regular file",
       [](test::TempDir& d) { EXPECT_TRUE(S_ISFIFO(Stat(d.File("c/T.KYV")).st.st_mode)); }},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !Root()) continue;
    test::TempDir d;
    chmod(d.path.c_str(), 0755);
    mkdir("c", 0755);
    Own(d.File("c"), Saver());
    c.setUp(d);
    EXPECT_EQ(SaveAs(Saver(), d.File("c/T.KYV"), New), c.refused ? c.refused : "") << c.what;
    if (!c.refused) {
      EXPECT_EQ(d.Read("c/T.KYV"), New) << c.what;
    }
    c.check(d);
    EXPECT_TRUE(Temps(d.File("c")).empty()) << c.what;
    chmod("c", 0755);
  }
}

// Root saving a file of another user keeps its owner, group and mode.
TEST(Save, ByRootKeepsTheOwnerAndGroup) {
  if (!Root()) GTEST_SKIP() << "needs root";
  test::TempDir d;
  Put(d, "T.KYV", 0604, Nobody);
  ASSERT_TRUE(WriteFileSafely("T.KYV", New).ok());
  const Stat s("T.KYV");
  EXPECT_EQ(s.st.st_uid, Nobody);
  EXPECT_EQ(s.st.st_gid, Nobody);
  EXPECT_EQ(s.st.st_mode & 07777, 0604u);
  EXPECT_EQ(d.Read("T.KYV"), New);
  // When the owner cannot be given, the old file stays as it was.
  test::FailCall fail("fchown", 1, EPERM, d.path.string());
  EXPECT_FALSE(WriteFileSafely("T.KYV", Old).ok());
  EXPECT_TRUE(fail.Failed());
  EXPECT_EQ(d.Read("T.KYV"), New);
  EXPECT_EQ(Stat("T.KYV").st.st_uid, Nobody);
  EXPECT_TRUE(Temps(d.path.string()).empty());
}

// The temporary file of a killed save is removed by the next save into its directory; one
// still locked by a save in progress stays.
TEST(Save, RemovesTheTemporaryFilesOfKilledSaves) {
  test::TempDir d;
  d.Write(".kyvo-save-AbC123", {9});
  d.Write(".kyvo-save-Live00", {9});
  d.Write(".kyvo-save-notours", {9});  // not a name a save gives
  const int live = open(".kyvo-save-Live00", O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const int held = fork();  // the lock of another process
  if (held == 0) {
    pause();
    _exit(0);
  }
  close(live);
  ASSERT_TRUE(WriteFileSafely("T.KYV", New).ok());
  kill(held, SIGKILL);
  waitpid(held, nullptr, 0);
  EXPECT_FALSE(fs::exists(".kyvo-save-AbC123"));
  EXPECT_TRUE(fs::exists(".kyvo-save-Live00"));
  EXPECT_TRUE(fs::exists(".kyvo-save-notours"));
  EXPECT_EQ(d.Read("T.KYV"), New);
}

// A failure at any step is reported, and leaves no temporary file; before the file is replaced
// it also leaves the old file whole.
TEST(Save, AFailureAtEveryStepIsReported) {
  const struct {
    const char* fn;
    int nth;
    bool hardLink;  // the in-place way
    bool replaced;  // the failing step comes after the old file was given up
  } cases[] = {
      {"write", 1, false, false},    {"fchmod", 1, false, false}, {"fsync", 1, false, false},
      {"rename", 1, false, false},   {"fsync", 2, false, true},  // the directory's flush
      {"fallocate", 1, true, false}, {"pwrite", 1, true, false},  {"ftruncate", 1, true, true},
      {"fsync", 1, true, true},
  };
  for (const auto& c : cases) {
    test::TempDir d;
    d.Write("T.KYV", Old);
    if (c.hardLink) link("T.KYV", "H.KYV");
    const std::string what = std::string(c.fn) + " " + std::to_string(c.nth);
    test::FailCall fail(c.fn, c.nth, c.fn == std::string("fallocate") ? ENOSPC : EIO,
                        d.path.string());
    auto r = WriteFileSafely("T.KYV", New);
    EXPECT_TRUE(fail.Failed()) << what;
    EXPECT_FALSE(r.ok()) << what;
    EXPECT_EQ(r.error.file, "T.KYV") << what;
    EXPECT_EQ(d.Read("T.KYV"), c.replaced ? New : Old) << what;
    EXPECT_TRUE(Temps(d.path.string()).empty()) << what;
  }
}

}  // namespace
}  // namespace kyvo
