// Start-up and shut-down: the mouse check, the switch, the driver dialog and KYVO.CNF,
// DEFAULT.SVP or the built-in palette, the first pointer and its range.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "session.h"

namespace kyvo {
namespace {

using test::ScopedEnv;
using test::Session;

// Through the size dialog (a key gives 16 x 16) and out again (Esc, then yes).
const char* const QuitScript = "key x\nkey Esc\nkey y\n";

// Tests that leave the dialog with 3 compare the whole console with these five lines, so a
// farewell or an error printed after them fails the test.
const std::vector<std::string> DialogLines = {
    "Which driver do you want to use?", "",
    "  1) Normal SuperVGA driver (tseng, cirrus logic, etc.)",
    "  2) S3 driver (doesn`t work with all S3 cards)", "  3) None of the above (EXIT)"};

// The three argument lists, none, a good switch and a bad one, give the same single line: the
// mouse check comes before the switch is judged and before the dialog.
TEST(StartUp, WithoutAMouseOnlyTheMouseMessage) {
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"/C"}, {"/G"}}) {
    Session s(args);
    s.m.noMouse = true;
    EXPECT_EQ(s.Run(""), 0);
    EXPECT_EQ(s.m.console,
              std::vector<std::string>{"Sorry, a mouse driver is required to use KYVO!"});
  }
}

// Each bad form is followed by a valid /C and is still refused, so a later argument cannot make up
// for the first. /CC fails too: the switch must match whole, not by its start.
TEST(StartUp, OnlyTheFirstArgumentCountsAndOnlyTheFourSwitchForms) {
  for (const char* bad : {"C", "/G", "--c", "/CC"}) {
    Session s({bad, "/C"});
    EXPECT_EQ(s.Run(""), 0) << bad;
    EXPECT_EQ(s.m.console,
              std::vector<std::string>{"Sorry. Only switch /C is understood at the moment...."});
    EXPECT_FALSE(s.m.videoOpen);
  }
  for (const char* good : {"/C", "/c", "-C", "-c"}) {
    Session s({good, "anything"});
    EXPECT_EQ(s.Run("key 3"), 0) << good;
    EXPECT_EQ(s.m.console, DialogLines);
  }
}

TEST(StartUp, DialogWritesTheChoiceIntoTheCurrentDirectory) {
  Session s({"-c"});
  mkdir("elsewhere", 0755);
  // Holds 0, the byte for answer 1, while the script answers 2, which is stored as 1. The choice
  // read back below can therefore not have come from this folder.
  s.dir.Write("elsewhere/KYVO.CNF", {0});
  ScopedEnv path("PATH", s.dir.File("elsewhere"));
  // Other keys are ignored until 1, 2 or 3 arrives.
  EXPECT_EQ(s.Run(std::string("type x9\nkey 2\n") + QuitScript), 0);
  EXPECT_EQ(s.dir.Read("KYVO.CNF"), std::vector<uint8_t>{1});
  EXPECT_EQ(s.k->DriverNr, 1);
  EXPECT_EQ(s.k->ConfigNavn, "KYVO.CNF");
  // The farewell is the last three lines. It is counted from the end because the dialog's lines
  // stand before it.
  EXPECT_EQ(s.m.console[s.m.console.size() - 3].rfind("Thank you for using KYVO", 0), 0u);
}

TEST(StartUp, AnswerThreeLeavesTheConfigurationAlone) {
  Session s({"/C"});
  // A saved choice is a single byte, so the 7 is lost if the file is rewritten at all, even with
  // the same driver.
  s.dir.Write("KYVO.CNF", {1, 7});
  EXPECT_EQ(s.Run("key 3"), 0);
  EXPECT_EQ(s.dir.Read("KYVO.CNF"), (std::vector<uint8_t>{1, 7}));
  EXPECT_FALSE(s.m.videoOpen);
}

TEST(StartUp, WithoutConfigurationTheDialogComesEveryTimeUntilChosen) {
  Session first({}, /*writeConfig=*/false);
  // Keeps a KYVO.CNF in some folder of the real PATH from being found, which would skip the
  // dialog.
  ScopedEnv path("PATH", "/nonexistent");
  EXPECT_EQ(first.Run("key 3"), 0);
  EXPECT_EQ(first.m.console, DialogLines);
  EXPECT_FALSE(std::filesystem::exists("KYVO.CNF"));
  // A second run on the same machine and in the same folder. Answer 3 stored nothing, so the
  // dialog has to come again for key 1 to be taken as a choice and written as 0.
  Kyvo again(first.m, {});
  first.m.console.clear();
  EXPECT_TRUE(first.m.Load(std::string("key 1\n") + QuitScript).ok());
  EXPECT_EQ(again.Run(), 0);
  EXPECT_EQ(first.dir.Read("KYVO.CNF"), std::vector<uint8_t>{0});
}

TEST(StartUp, ConfigurationFoundAlongPath) {
  Session s({}, /*writeConfig=*/false);
  mkdir("bin", 0755);
  s.dir.Write("bin/KYVO.CNF", {1});
  // The first folder does not exist: the search must pass over it and go on to bin.
  ScopedEnv path("PATH", "/nonexistent:" + s.dir.File("bin"));
  EXPECT_EQ(s.Run(QuitScript), 0);
  EXPECT_EQ(s.k->ConfigNavn, s.dir.File("bin") + "/KYVO.CNF");
  EXPECT_EQ(s.k->DriverNr, 1);
  EXPECT_EQ(s.m.console.size(), 3u);  // only the farewell
}

TEST(StartUp, BadConfigurationByte) {
  // The valid bytes are 0 and 1, so 2 is the first one past them and 255 the largest a byte can
  // hold.
  for (uint8_t b : {2, 255}) {
    Session s;
    s.dir.Write("KYVO.CNF", {b});
    EXPECT_EQ(s.Run(""), 0);
    EXPECT_EQ(s.m.console, std::vector<std::string>{
                               "Error in KYVO.CNF file! Run KYVO with /C switch to configure."});
    EXPECT_FALSE(s.m.videoOpen);
  }
}

TEST(StartUp, UnreadableFilesEndWithARuntimeErrorReport) {
  {
    Session s;
    // An empty file still counts as found: start-up ends with error 100 instead of falling back to
    // the dialog.
    s.dir.Write("KYVO.CNF", {});
    EXPECT_EQ(s.Run(""), 100);
    EXPECT_EQ(s.m.console,
              std::vector<std::string>{"Runtime error 100: read KYVO.CNF: file ends too early"});
  }
  {
    Session s;
    // One byte short of 256 entries of three levels each.
    s.dir.Write("DEFAULT.SVP", std::vector<uint8_t>(767, 1));
    EXPECT_EQ(s.Run(""), 100);
    EXPECT_EQ(s.m.console, std::vector<std::string>{
                               "Runtime error 100: read DEFAULT.SVP: shorter than 768 bytes"});
    EXPECT_FALSE(s.m.videoOpen);  // the window is closed before the report
  }
}

// KYVO.CNF or DEFAULT.SVP as a FIFO, here or along PATH, ends start-up with the run-time
// error report at once.
TEST(StartUp, AFifoForAStartUpFileIsRefusedAtOnce) {
  for (const std::string fifo : {"KYVO.CNF", "DEFAULT.SVP", "bin/KYVO.CNF", "bin/DEFAULT.SVP"}) {
    // A regular KYVO.CNF is written only when the FIFO is the palette, where start-up must get
    // past the configuration first. In the other cases it would take the FIFO's name or stand in
    // for the one along PATH.
    Session s({}, !fifo.ends_with("KYVO.CNF"));
    mkdir("bin", 0755);
    mkfifo(fifo.c_str(), 0644);
    ScopedEnv path("PATH", s.dir.File("bin"));
    const std::string found = fifo.starts_with("bin/") ? s.dir.File(fifo) : fifo;
    auto refused = [&] {
      EXPECT_EQ(s.Run(""), 100);
      EXPECT_EQ(s.m.console, std::vector<std::string>{"Runtime error 100: open " + found +
                                                      ": not a regular file"});
    };
    // Opening a FIFO to read normally blocks until a writer comes, so the run has a time limit to
    // fail by instead of hanging the tests.
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(1), refused)) << fifo;
  }
}

// Key 255 is a key like any other in the first size dialog: 16 x 16, and the editor runs.
TEST(StartUp, Key255InTheSizeDialogGives16x16) {
  Session s;
  EXPECT_EQ(s.Run("key \xFF\nwait 50"), -1);  // still running when the script ends
  EXPECT_EQ(s.k->BoxWidth, 16);
  EXPECT_EQ(s.k->BoxHeight, 16);
}

TEST(StartUp, NoVideo) {
  Session s;
  s.m.noVideo = true;
  EXPECT_EQ(s.Run(""), 1);
  EXPECT_EQ(s.m.console, std::vector<std::string>{"ERROR: Graphics driver not installed!"});
}

TEST(StartUp, BuiltInPaletteIsInTheDacAfterTheFadeIn) {
  Session s;
  s.Run("wait 100");
  // Wait steps count polls and leave the clock alone, so the fade accounts for all of it.
  EXPECT_EQ(s.m.clock, 256u);  // 64 fade steps of 4 ms
  const uint8_t* d = s.m.dac.data();
  const uint8_t first[16][3] = {{0, 0, 0},  {63, 63, 63}, {0, 63, 0},  {0, 63, 63},
                                {63, 0, 0}, {63, 0, 63},  {63, 63, 0}, {0, 0, 63},
                                {0, 0, 0},  {63, 63, 63}, {0, 31, 0},  {0, 31, 31},
                                {31, 0, 0}, {31, 0, 31},  {31, 31, 0}, {0, 0, 31}};
  EXPECT_EQ(0, std::memcmp(d, first, 48));
  for (int i = 16; i < 32; i++) EXPECT_EQ(d[3 * i] | d[3 * i + 1] | d[3 * i + 2], 0) << i;
  auto entry = [&](int i) { return std::vector<int>{d[3 * i], d[3 * i + 1], d[3 * i + 2]}; };
  // From entry 32 on, each block of 32 is a ramp whose level is twice the offset in the block:
  // entry 33 gives 2 x 1 = 2, entry 140 gives 2 x (140 - 128) = 24, entry 255 gives 2 x 31 = 62.
  EXPECT_EQ(entry(33), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(entry(63), (std::vector<int>{62, 0, 0}));
  EXPECT_EQ(entry(95), (std::vector<int>{0, 62, 0}));
  EXPECT_EQ(entry(100), (std::vector<int>{0, 0, 8}));
  EXPECT_EQ(entry(140), (std::vector<int>{24, 24, 0}));
  EXPECT_EQ(entry(170), (std::vector<int>{20, 0, 20}));
  EXPECT_EQ(entry(200), (std::vector<int>{0, 16, 16}));
  EXPECT_EQ(entry(255), (std::vector<int>{62, 62, 62}));
}

TEST(StartUp, DefaultPaletteFromPath) {
  Session s;
  mkdir("pal", 0755);
  // 32 bytes more than a palette needs: the surplus is ignored, not refused.
  std::vector<uint8_t> svp(800);
  for (size_t i = 0; i < svp.size(); i++) svp[i] = static_cast<uint8_t>(i % 64);
  s.dir.Write("pal/DEFAULT.SVP", svp);
  ScopedEnv path("PATH", s.dir.File("pal"));
  s.Run("wait 100");
  EXPECT_EQ(s.k->Palnavn, s.dir.File("pal") + "/DEFAULT.SVP");
  EXPECT_EQ(0, std::memcmp(s.m.dac.data(), svp.data(), 768));
}

TEST(StartUp, ADefaultPaletteOfTwoGigabytesGivesItsFirst768Bytes) {
  Session s;
  std::vector<uint8_t> svp(768);
  for (size_t i = 0; i < svp.size(); i++) svp[i] = static_cast<uint8_t>(i * 5 % 64);
  s.dir.Write("DEFAULT.SVP", svp);
  // 2^31 bytes is one more than a signed 32-bit size can hold; the int64_t also keeps the shift
  // itself from overflowing.
  ASSERT_EQ(truncate("DEFAULT.SVP", int64_t{2} << 30), 0);  // sparse: a hole after the levels
  EXPECT_EQ(s.Run("wait 100"), -1);
  EXPECT_TRUE(s.m.console.empty());
  EXPECT_EQ(0, std::memcmp(s.m.dac.data(), svp.data(), 768));
}

TEST(StartUp, PointerStartsAt25x100AndStaysInItsRange) {
  Session s;
  s.Run("wait 5");
  EXPECT_EQ(s.k->FMusX, 25);
  EXPECT_EQ(s.k->FmusY, 100);
  // Both moves aim at a corner of the screen outside the pointer's range and must stop at its
  // edge. mouse.x counts four units a column, hence the division; y is in pixels.
  s.m.mouse.MoveToPixel(0, 0);
  EXPECT_EQ(s.m.mouse.x / 4, 1);
  EXPECT_EQ(s.m.mouse.y, 1);
  s.m.mouse.MoveToPixel(639, 479);
  EXPECT_EQ(s.m.mouse.x / 4, 631);
  EXPECT_EQ(s.m.mouse.y, 478);
}

TEST(ShutDown, FadesOutAndReturnsToTheStartDirectory) {
  Session s;
  const auto start = std::filesystem::current_path();
  EXPECT_EQ(s.Run(QuitScript), 0);
  EXPECT_EQ(std::filesystem::current_path(), start);
  // The fade-out must end with all levels at 0. ASSERT stops at the first one left over instead of
  // reporting up to 768.
  for (uint8_t v : s.m.dac) ASSERT_EQ(v, 0);
  EXPECT_FALSE(s.m.videoOpen);
  // Only the farewell: neither the dialog nor an error report was printed.
  EXPECT_EQ(s.m.console.size(), 3u);
}

}  // namespace
}  // namespace kyvo
