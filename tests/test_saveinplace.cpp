// Saves that rewrite a file in place (here: a file with a second hard link): the space is
// reserved before the first old byte changes, and the old contents wait beside the file until
// the new ones are on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "fail_call.h"
#include "saving.h"

namespace kyvo {
namespace {

using namespace test;  // NOLINT: the save helpers

// Where fallocate cannot reserve (ext2, many network file systems), zeros written after the
// old end find a full disk before a byte of the old contents changes. A file-size limit
// (ulimit -f), which reserved space does not meet, is found before anything is written.
TEST(InPlaceSave, AFullDiskIsFoundBeforeTheFirstOldByteChanges) {
  const struct {
    bool reserves, full;
    rlim_t limit;
    const char* why;  // nullptr: saved
  } cases[] = {
      {false, false, RLIM_INFINITY, nullptr},
      {false, true, RLIM_INFINITY, "No space left on device"},
      {false, false, 4000, "File too large"},
      {true, false, 4000, "File too large"},
  };
  const Bytes old(3000, 7), bigger(6000, 9);
  for (const auto& c : cases) {
    test::TempDir d;
    d.Write("T.KYV", old);
    link("T.KYV", "H.KYV");
    std::optional<FailCall> noFallocate, full;
    if (!c.reserves) noFallocate.emplace("fallocate", 1, EOPNOTSUPP, d.path.string());
    if (c.full) full.emplace("pwrite", 1, ENOSPC, d.File("T.KYV"));
    auto r = [&] {
      FileSizeLimit limit(c.limit);
      return WriteFileSafely("T.KYV", bigger);
    }();
    const std::string what =
        std::string(c.why ? c.why : "saved") + (c.reserves ? ", reserved" : "");
    EXPECT_EQ(r.ok() ? "" : r.error.Reason(), c.why ? c.why : "") << what;
    if (full) {
      EXPECT_TRUE(full->Failed()) << what;
    }
    EXPECT_EQ(d.Read("H.KYV"), c.why ? old : bigger) << what;
    EXPECT_TRUE(Temps(d.path.string()).empty()) << what;
    EXPECT_TRUE(Copies(d.path.string()).empty()) << what;
  }
}

// The same on a real full ext2 file system, which has no fallocate (needs root and a loop
// device): a save over a hard-linked file that does not fit leaves every old byte.
TEST(InPlaceSave, OnAFullExt2FileSystem) {
  if (!Root()) GTEST_SKIP() << "needs root";
  test::TempDir d;
  if (std::system("truncate -s 4M fs.img && mkfs.ext2 -q -m 0 fs.img && mkdir m && "
                  "mount -o loop fs.img m 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot mount a loop device";
  struct Unmount {
    ~Unmount() { EXPECT_EQ(std::system("umount m"), 0); }
  } unmount;
  Bytes old(300000);
  for (size_t i = 0; i < old.size(); i++) old[i] = static_cast<uint8_t>(i * 7);
  d.Write("m/T.KYV", old);
  link("m/T.KYV", "m/H.KYV");
  {  // fill the disk, then free room for the copy of the old contents, not for the new ones
    std::ofstream fill(d.File("m/FILL"), std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), block.size())) {
    }
  }
  std::filesystem::resize_file(d.File("m/FILL"),
                               std::filesystem::file_size(d.File("m/FILL")) - 450000);
  auto r = WriteFileSafely("m/T.KYV", Bytes(1000000, 1));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.Reason(), "No space left on device");
  EXPECT_EQ(d.Read("m/H.KYV"), old);
  EXPECT_TRUE(Temps(d.File("m")).empty());
  EXPECT_TRUE(Copies(d.File("m")).empty());
  ASSERT_TRUE(WriteFileSafely("m/T.KYV", Bytes(200000, 2)).ok());
  EXPECT_EQ(d.Read("m/H.KYV"), Bytes(200000, 2));
  EXPECT_TRUE(Copies(d.File("m")).empty());
}

// Where a save of T.KYV in place is killed: at a call of fn on the file `on` of the folder.
struct Kill {
  const char* fn;
  const char* on;
};
constexpr Kill AtTheCut{"ftruncate", ""};  // new bytes written, the file not yet cut to them
constexpr Kill BeforeTheFirstWrite{"pwrite", "T.KYV"};
constexpr Kill BeforeTheCopyGoes{"unlink", ".kyvo-old-T.KYV"};  // the rewrite on disk

// Runs a save of T.KYV in a child process that is killed there; with notes false the file
// system keeps no extended attributes.
void KilledSave(const Bytes& bytes, Kill at = AtTheCut, bool notes = true) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string here = std::filesystem::current_path().string();
    std::optional<FailCall> noNotes;
    if (!notes) noNotes.emplace("fsetxattr", 1, EOPNOTSUPP, here, INT_MAX);
    FailCall die(at.fn, 1, FailCall::Die, here + "/" + at.on);
    WriteFileSafely("T.KYV", bytes);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

// A save killed while it rewrites a file in place leaves the file torn and its old contents
// beside it; a second killed save keeps that copy, and the next whole save removes it.
TEST(InPlaceSave, AKilledRewriteLeavesTheOldContentsBesideTheFile) {
  test::TempDir d;
  const Bytes old(100, 1), first(40, 2), second(60, 3);
  d.Write("T.KYV", old);
  link("T.KYV", "H.KYV");
  KilledSave(first);
  Bytes torn = first;
  torn.insert(torn.end(), old.begin() + 40, old.end());
  EXPECT_EQ(d.Read("H.KYV"), torn);
  EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), old);
  EXPECT_EQ(Stat(".kyvo-old-T.KYV").st.st_mode & 0777, 0600u);
  EXPECT_TRUE(Temps(d.path.string()).empty());

  KilledSave(second);  // over the torn file: the copy still holds the last whole contents
  EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), old);
  ASSERT_TRUE(WriteFileSafely("OTHER.KYV", first).ok());  // other saves leave the copy alone
  EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), old);

  ASSERT_TRUE(WriteFileSafely("T.KYV", first).ok());
  EXPECT_EQ(d.Read("H.KYV"), first);
  EXPECT_TRUE(Copies(d.path.string()).empty());
}

// The copy holds what the file held when the save that may tear it began: a copy left by a
// save killed once its rewrite was on disk is out of date (the file is whole, with the
// contents noted on the copy) and the next save replaces it; a torn file's copy is kept, and
// noted with the contents of the save that keeps it. Versions: 0 the first contents, -1 torn.
TEST(InPlaceSave, TheCopyHoldsTheLastWholeContents) {
  const Bytes versions[] = {Bytes(100, 1), Bytes(40, 2), Bytes(60, 3), Bytes(120, 4)};
  struct Step {
    int version;  // saved
    Kill kill;
    int file, copy;  // what they hold after it
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a rewrite that ended, then a save killed before its first write",
       {{1, BeforeTheCopyGoes, 1, 0}, {2, BeforeTheFirstWrite, 1, 1}}},
      {"a save killed before its first write, then a rewrite that ended",
       {{1, BeforeTheFirstWrite, 0, 0},
        {2, BeforeTheCopyGoes, 2, 0},
        {3, BeforeTheFirstWrite, 2, 2}}},
      {"a torn file, then a rewrite that ended",
       {{1, AtTheCut, -1, 0}, {2, BeforeTheCopyGoes, 2, 0}, {3, BeforeTheFirstWrite, 2, 2}}},
      {"a torn file, then a save killed before its first write",
       {{1, AtTheCut, -1, 0}, {2, BeforeTheFirstWrite, -1, 0}}},
  };
  for (const auto& c : cases) {
    test::TempDir d;
    d.Write("T.KYV", versions[0]);
    link("T.KYV", "H.KYV");
    for (size_t i = 0; i < c.steps.size(); i++) {
      const Step& s = c.steps[i];
      KilledSave(versions[s.version], s.kill);
      const std::string what = std::string(c.what) + ", step " + std::to_string(i + 1);
      if (s.file >= 0) {
        EXPECT_EQ(d.Read("H.KYV"), versions[s.file]) << what;
      }
      EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), versions[s.copy]) << what;
    }
  }
}

// Without a note (a file system that keeps no extended attributes, or a copy made before
// there were notes) a copy found beside the file is always kept.
TEST(InPlaceSave, ACopyWithoutANoteIsKept) {
  test::TempDir d;
  d.Write("T.KYV", Bytes(100, 1));
  link("T.KYV", "H.KYV");
  KilledSave(Bytes(40, 2), BeforeTheCopyGoes, false);
  KilledSave(Bytes(60, 3), BeforeTheFirstWrite, false);
  EXPECT_EQ(d.Read("H.KYV"), Bytes(40, 2));
  EXPECT_EQ(d.Read(".kyvo-old-T.KYV"), Bytes(100, 1));
}

// Something else at the copy's name is not removed: the save is refused, and the message names
// what stands there and what to do. Nothing is opened or followed.
TEST(InPlaceSave, SomethingElseAtTheCopysNameIsNamed) {
  const struct {
    const char* dir;
    std::function<void(const std::string&)> plant;
    const char* why;
  } cases[] = {
      {".", [](auto& p) { symlink("/etc/hostname", p.c_str()); },
       "remove .kyvo-old-T.KYV, it is a link, not KYVO's copy"},
      {".", [](auto& p) { symlink("GONE", p.c_str()); },
       "remove .kyvo-old-T.KYV, it is a link, not KYVO's copy"},
      {".", [](auto& p) { mkfifo(p.c_str(), 0600); },
       "remove .kyvo-old-T.KYV, it is a FIFO, not KYVO's copy"},
      {"sub", [](auto& p) { mkdir(p.c_str(), 0700); },
       "remove sub/.kyvo-old-T.KYV, it is a folder, not KYVO's copy"},
  };
  for (const auto& c : cases) {
    test::TempDir d;
    mkdir("sub", 0755);
    const std::string file = std::string(c.dir) + "/T.KYV",
                      copy = d.File(std::string(c.dir) + "/.kyvo-old-T.KYV");
    d.Write(file, Bytes(100, 1));
    link(file.c_str(), "H.KYV");
    c.plant(copy);
    const mode_t planted = Stat(copy, false).st.st_mode;
    auto refused = [&] {
      auto r = WriteFileSafely(file, Bytes(40, 2));
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(r.error.Reason(), c.why);
    };
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(1), refused)) << c.why;
    EXPECT_EQ(d.Read("H.KYV"), Bytes(100, 1)) << c.why;
    EXPECT_EQ(Stat(copy, false).st.st_mode, planted) << c.why;
    EXPECT_TRUE(Temps(d.File(c.dir)).empty()) << c.why;
  }
}

// Once the file has no second link, its save renames a new file over it; a copy left by a
// killed in-place save goes too.
TEST(InPlaceSave, ASaveByRenameRemovesAStaleCopy) {
  test::TempDir d;
  d.Write("T.KYV", Bytes(100, 1));
  link("T.KYV", "H.KYV");
  KilledSave(Bytes(40, 2));
  unlink("H.KYV");
  ASSERT_TRUE(WriteFileSafely("T.KYV", Bytes(50, 4)).ok());
  EXPECT_EQ(d.Read("T.KYV"), Bytes(50, 4));
  EXPECT_TRUE(Copies(d.path.string()).empty());
}

}  // namespace
}  // namespace kyvo
