// DOS services: the random generator, FSearch and the run-time error report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "gfx/dos.h"
#include "machine/script/script_machine.h"
#include "session.h"

namespace kyvo {
namespace {

TEST(Random, FirstValuesFromSeedZero) {
  ScriptMachine m;
  Dos d(m, {});
  const uint32_t want[] = {0, 31, 861, 202, 272, 671, 318, 161};
  for (uint32_t w : want) EXPECT_EQ(d.Random(1000), w);
  // The seed is checked as well as the values, since draws scaled down to 0..999 could agree while
  // the state behind them differs. The last draw fits it: 694906232 * 1000 / 2^32 is 161.8, cut to
  // 161.
  EXPECT_EQ(d.RandSeed, 694906232u);
  for (int i = 0; i < 1000; i++) ASSERT_LT(d.Random(3), 3u);
}

TEST(FSearch, CurrentDirectoryFirstThenPathInOrder) {
  test::TempDir dir;
  mkdir("a", 0755);
  mkdir("b", 0755);
  mkdir("b/X.CNF", 0755);  // a directory is never the answer
  dir.Write("a/X.CNF", {1});
  // The entries differ on purpose: b has no trailing slash and holds only the directory X.CNF, a
  // ends in a slash that must not be doubled in the result, and c does not exist.
  const std::string list = dir.File("b") + ":" + dir.File("a") + "/:" + dir.File("c");
  EXPECT_EQ(Dos::FSearch("X.CNF", list), dir.File("a") + "/X.CNF");
  dir.Write("X.CNF", {2});
  EXPECT_EQ(Dos::FSearch("X.CNF", list), "X.CNF");
  EXPECT_EQ(Dos::FSearch("Y.CNF", list), "");
  // An empty list leaves just the current directory to search, and not found is an empty string.
  EXPECT_EQ(Dos::FSearch("Y.CNF", ""), "");
}

TEST(IoError, ReportNamesOperationFileAndReason) {
  test::TempDir dir;
  auto r = ReadWholeFile("missing.svp");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error.Report(), "Runtime error 2: open missing.svp: No such file or directory");
  dir.Write("short", {1, 2});
  DosFile f;
  ASSERT_TRUE(f.Open("short").ok());
  uint8_t buf[4];
  // Two bytes exist where four are asked for: a partial read is an error, not a short count.
  auto e = f.ReadExact(buf, 4);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error.Report(), "Runtime error 100: read short: file ends too early");
}

// Only regular files are read: a FIFO or a device is refused at once instead of waiting.
TEST(ReadHelpers, RefuseWhatIsNotARegularFile) {
  test::TempDir dir;
  mkfifo("FIFO.KYV", 0644);
  mkdir("DIR.KYV", 0755);
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {{"FIFO.KYV", "not a regular file"},
               {"/dev/null", "not a regular file"},
               {"DIR.KYV", "Is a directory"}};
  for (const auto& c : cases) {
    // An ASSERT leaves only the lambda, so the remaining cases still run.
    auto refused = [&] {
      auto whole = ReadWholeFile(c.file);
      ASSERT_FALSE(whole.ok());
      EXPECT_EQ(whole.error.Reason(), c.reason);
      DosFile f;
      auto opened = f.Open(c.file);
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error.Reason(), c.reason);
    };
    // Opening a FIFO for reading normally blocks until a writer comes, so the time limit turns a
    // hang into a failure.
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(1), refused)) << c.file;
  }
}

TEST(WriteFileSafely, ReplacesWholeOrNotAtAll) {
  test::TempDir dir;
  dir.Write("T.KYV", {9, 9, 9});
  // The new content is shorter than the old three bytes, so a leftover tail would show.
  ASSERT_TRUE(WriteFileSafely("T.KYV", {1, 2}).ok());
  EXPECT_EQ(dir.Read("T.KYV"), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(WriteFileSafely("nodir/T.KYV", {1}).ok());
  mkdir("D.KYV", 0755);  // a directory where the file should go
  EXPECT_FALSE(WriteFileSafely("D.KYV", {1}).ok());
  EXPECT_EQ(dir.Read("T.KYV"), (std::vector<uint8_t>{1, 2}));
}

}  // namespace
}  // namespace kyvo
