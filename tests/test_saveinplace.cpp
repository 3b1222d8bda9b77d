// Saves that rewrite a file in place (here: a file with a second hard link): the space is
// reserved before the first old byte changes, and the old contents wait beside the file until
// the new ones are on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "fail_call.h"
#include "saving.h"

namespace kyvo {
namespace {

using namespace test;  // NOLINT: the save helpers

// Where fallocate cannot reserve (ext2, many network file systems), zeros written after the
// old end find a full disk before a byte of the old contents changes.
TEST(InPlaceSave, AFullDiskIsFoundBeforeTheFirstOldByteChanges) {
  test::TempDir d;
  const Bytes old(3000, 7), bigger(6000, 9);
  d.Write("T.KYV", old);
  link("T.KYV", "H.KYV");
  for (const bool room : {false, true}) {
    FailCall noFallocate("fallocate", 1, EOPNOTSUPP, d.path.string());
    auto r = [&] {
      FileSizeLimit limit(room ? 1 << 20 : 4000);
      return WriteFileSafely("T.KYV", bigger);
    }();
    EXPECT_TRUE(noFallocate.Failed());
    EXPECT_EQ(r.ok(), room);
    EXPECT_EQ(d.Read("H.KYV"), room ? bigger : old);
    EXPECT_TRUE(Temps(d.path.string()).empty());
    EXPECT_TRUE(Copies(d.path.string()).empty());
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

// Runs a save of T.KYV in a child process that is killed at its first ftruncate: in place, after
// the new bytes were written and before the file was cut to their length.
void KilledSave(const Bytes& bytes) {
  const pid_t pid = fork();
  if (pid == 0) {
    FailCall die("ftruncate", 1, FailCall::Die, std::filesystem::current_path().string());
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
