// Saving over what a user has: links, protected files and directories, other owners, modes,
// FIFOs, temporary files of killed saves, and a failure at every step of a save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

#include "fail_call.h"
#include "saving.h"

namespace kyvo {
namespace {

using namespace test;  // NOLINT: the save helpers
namespace fs = std::filesystem;

const Bytes Old = {1, 2, 3}, New = {4, 5, 6, 7};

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

// Savers of different files in one folder never take each other's temporary files for those of
// killed saves: with unnamed temporary files, and where the file system refuses them.
TEST(Save, ConcurrentSavesInOneFolderAllSucceed) {
  for (const bool unnamed : {true, false}) {
    test::TempDir d;
    std::vector<pid_t> savers;
    for (uint8_t p = 0; p < 8; p++) {
      const pid_t pid = fork();
      if (pid == 0) {
        std::optional<FailCall> refused;
        if (!unnamed) refused.emplace("O_TMPFILE", 1, EOPNOTSUPP, d.path.string(), INT_MAX);
        for (size_t i = 1; i <= 100; i++)
          if (!WriteFileSafely("F" + std::to_string(p), Bytes(i, p)).ok()) _exit(1);
        _exit(0);
      }
      savers.push_back(pid);
    }
    for (const pid_t pid : savers) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << unnamed;
    }
    for (uint8_t p = 0; p < 8; p++) EXPECT_EQ(d.Read("F" + std::to_string(p)), Bytes(100, p));
    EXPECT_TRUE(Temps(d.path.string()).empty());
  }
}

// A failure at any step is reported and leaves no temporary file; before the file is replaced
// it also leaves the old file whole. Once an in-place rewrite has begun, the copy of the old
// contents stays beside the file.
TEST(Save, AFailureAtEveryStepIsReported) {
  const struct {
    const char* fn;
    int nth;
    bool hardLink;  // the in-place way
    bool replaced;  // the failing step comes after the old file was given up
    bool copyLeft;
  } cases[] = {
      {"write", 1, false, false, false},    {"fchmod", 1, false, false, false},
      {"fsync", 1, false, false, false},    {"linkat", 1, false, false, false},
      {"rename", 1, false, false, false},   {"fsync", 2, false, true, false},  // the folder's
      {"write", 1, true, false, false},     {"fsync", 1, true, false, false},  // the copy's
      {"linkat", 1, true, false, false},    {"fsync", 2, true, false, false},
      {"fallocate", 1, true, false, false}, {"pwrite", 1, true, false, true},
      {"ftruncate", 1, true, true, true},   {"fsync", 3, true, true, true},
      {"fsetxattr", 1, true, false, false},  // the note on the copy
  };
  for (const auto& c : cases) {
    test::TempDir d;
    d.Write("T.KYV", Old);
    if (c.hardLink) link("T.KYV", "H.KYV");
    const std::string what =
        std::string(c.fn) + " " + std::to_string(c.nth) + (c.hardLink ? " in place" : "");
    test::FailCall fail(c.fn, c.nth, c.fn == std::string("fallocate") ? ENOSPC : EIO,
                        d.path.string());
    auto r = WriteFileSafely("T.KYV", New);
    EXPECT_TRUE(fail.Failed()) << what;
    EXPECT_FALSE(r.ok()) << what;
    EXPECT_EQ(r.error.file, "T.KYV") << what;
    EXPECT_EQ(d.Read("T.KYV"), c.replaced ? New : Old) << what;
    EXPECT_TRUE(Temps(d.path.string()).empty()) << what;
    EXPECT_EQ(Copies(d.path.string()).size(), c.copyLeft ? 1u : 0u) << what;
    if (c.copyLeft) {
      EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), Old) << what;
    }
  }
}

}  // namespace
}  // namespace kyvo
