// The file selector: what it lists, in which order, scrolling, directory changes, long names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "screen_read.h"
#include "session.h"
#include "ui/dirlist.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

using Names = std::vector<std::string>;

TEST(DirList, SortsByBytesAndLeavesOutHiddenAndSpecialEntries) {
  test::TempDir dir;
  for (const char* d : {"sub", "A", "1x", ".hid"}) mkdir(d, 0755);
  for (const char* f : {"z.kyv", "a.KYV", "B.kyv", "ab.kyv", "a", ".h.kyv", "x.txt", "sub/in.kyv"})
    dir.Write(f, {1});
  mkfifo("p.kyv", 0644);
  symlink("missing", "dangling.kyv");
  symlink("a.KYV", "link.kyv");

  auto l = ListDirectory(dir.path.string(), {"*.KYV"});
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l->dirs, (Names{"..", "1x", "A", "sub"}));
  EXPECT_EQ(l->files, (Names{"B.kyv", "a.KYV", "ab.kyv", "link.kyv", "z.kyv"}));

  // "*.*" takes names without a dot too; a file matching two patterns comes twice.
  l = ListDirectory(dir.path.string(), {"*.*", "*.TXT"});
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l->files,
            (Names{"B.kyv", "a", "a.KYV", "ab.kyv", "link.kyv", "x.txt", "x.txt", "z.kyv"}));

  auto root = ListDirectory("/", {"*.*"});
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(std::count(root->dirs.begin(), root->dirs.end(), ".."), 0);
  EXPECT_FALSE(ListDirectory(dir.File("nothere"), {"*.*"}).ok());
}

TEST(DirList, ParentAndShownNames) {
  EXPECT_EQ(ParentDir("/a/b/"), "/a/");
  EXPECT_EQ(ParentDir("/a/"), "/");
  EXPECT_EQ(ParentDir("/"), "/");
  EXPECT_EQ(ShownName("SPRITE.KYV", 22), "SPRITE.KYV");
  EXPECT_EQ(ShownName(std::string(22, 'x'), 22), std::string(22, 'x'));
  EXPECT_EQ(ShownName(std::string(23, 'x'), 22), std::string(21, 'x') + "\x1A");
}

// A script machine that can act when a button goes down or a key is read.
struct HookMachine : ScriptMachine {
  std::function<void()> onPress;
  std::function<void(uint8_t)> onKey;
  uint16_t MouseButtons() override {
    uint16_t b = ScriptMachine::MouseButtons();
    if (b && onPress) std::exchange(onPress, nullptr)();
    return b;
  }
  uint8_t ReadKey() override {
    uint8_t k = ScriptMachine::ReadKey();
    if (onKey) onKey(k);
    return k;
  }
};

// The selector at (200, 100) in a fresh directory, with HOME as its subdirectory "home":
// entries 1 and 2 are the drives "/" and "~", entry 3 is "..".
struct Selector : ::testing::Test {
  test::TempDir dir;
  test::ScopedEnv home{"HOME", dir.File("home")};
  HookMachine m;
  Grafikk g{m, {}};
  std::string result;
  static constexpr uint8_t Col = 15, DirCol = 14, Back = 1;

  void SetUp() override {
    mkdir("home", 0755);
    g.light = 7, g.medium = 8, g.dark = 9, g.White = 15;
  }
  static std::string Row(int r) { return std::to_string(145 + 10 * r); }
  // Runs the selector under the script; false when the script ran out first.
  bool Pick(const std::string& script, const std::string& patterns = "*.KYV") {
    EXPECT_TRUE(m.Load(script).ok());
    try {
      result = g.GetFileName(200, 100, patterns, Col, DirCol, Back);
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  std::string Cwd() const { return Dos::CurDir(); }
};

TEST_F(Selector, ClickingADirectoryThenAFileGivesItsFullPath) {
  mkdir("sub", 0755);
  dir.Write("sub/b.kyv", {1});
  dir.Write("sub/a.kyv", {1});
  dir.Write("top.kyv", {1});
  const std::string sub = dir.path.string() + "/sub/";
  // Entries: drives, "..", "home", "sub", top.kyv; in sub: drives, "..", a.kyv, b.kyv.
  ASSERT_TRUE(Pick("click 250 " + Row(4) + "\nclick 250 " + Row(4)));
  EXPECT_EQ(result, sub + "b.kyv");
  EXPECT_EQ(Cwd(), sub);  // left where the user left it

  // ".." goes back up; Esc then gives nothing and stays there.
  ASSERT_TRUE(Pick("click 250 " + Row(2) + "\nkey Esc"));
  EXPECT_EQ(result, "");
  EXPECT_EQ(Cwd(), dir.path.string() + "/");
}

TEST_F(Selector, DriveEntriesChangeToHomeAndRoot) {
  ASSERT_TRUE(Pick("click 250 " + Row(1) + "\nkey Esc"));
  EXPECT_EQ(Cwd(), dir.File("home") + "/");
  ASSERT_TRUE(Pick("click 250 " + Row(0) + "\nkey Esc"));
  EXPECT_EQ(Cwd(), "/");
}

TEST_F(Selector, EmptyRowsAndRightClicksChooseNothing) {
  dir.Write("only.kyv", {1});
  // Five entries: drives, "..", "home", only.kyv; rows 5 to 16 are empty.
  ASSERT_TRUE(Pick("click 250 " + Row(5) + "\nclick 250 " + Row(16) + "\nclick 250 " + Row(4) +
                   " right\nkey x\nclick 250 " + Row(4)));
  EXPECT_EQ(result, dir.File("only.kyv"));
}

TEST_F(Selector, ScrollsAgainstTheEdgesButNeverPastTheEnds) {
  // 2 drives, "..", "home" and 26 files: 30 entries, the last row can show entry 30.
  for (char c = 'a'; c <= 'z'; c++) dir.Write(std::string(1, c) + ".kyv", {1});
  // Held against the bottom for far more passes than needed, then the last row.
  ASSERT_TRUE(Pick("move 250 400\nwait 3000\nclick 250 " + Row(16)));
  EXPECT_EQ(result, dir.File("z.kyv"));
  // Down, then back up against the top: row 4 is entry 5, a.kyv, again.
  ASSERT_TRUE(Pick("move 250 400\nwait 3000\nmove 250 0\nwait 3000\nclick 250 " + Row(4)));
  EXPECT_EQ(result, dir.File("a.kyv"));
}

// In a directory of 32,000 entries and more, every entry can be chosen: none is taken for Esc.
TEST_F(Selector, Entry32000IsAFileLikeAnyOther) {
  // 2 drives, "..", "home" and 31,996 files: the last file is entry 32,000.
  char name[32];
  for (int i = 1; i <= 31996; i++) {
    std::snprintf(name, sizeof name, "f%05d.kyv", i);
    close(open(name, O_CREAT | O_WRONLY, 0644));
  }
  ASSERT_TRUE(Pick("move 250 400\nwait 400000\nclick 250 " + Row(16)));
  EXPECT_EQ(result, dir.File("f31996.kyv"));
}

TEST_F(Selector, LongNamesAreShownCutButOpenedWhole) {
  const std::string name = "a-sprite-with-a-rather-long-name.kyv";
  dir.Write(name, {1});
  bool inside = false;
  m.onPress = [&] {
    // Its row (row 4, highlighted) ends with the mark inside the list's frame.
    inside = true;
    for (int y = 180; y < 188; y++)
      for (int x = 394; x < 640; x++) inside &= g.GetPixel(x, y) != Col && g.GetPixel(x, y) != Back;
  };
  ASSERT_TRUE(Pick("click 250 " + Row(4)));
  EXPECT_TRUE(inside);
  EXPECT_EQ(result, dir.File(name));
}

TEST_F(Selector, AFailedChangeIsShownAndTheSelectorStaysPut) {
  mkdir("gone", 0755);
  bool boxShown = false;
  // The directory disappears between the listing and the click.
  m.onPress = [] { rmdir("gone"); };
  m.onKey = [&](uint8_t k) {
    if (k != 13) return;
    for (int y = 150; y < 330 && !boxShown; y++)
      for (int x = 0; x < 200; x++) boxShown |= g.GetPixel(x, y) == g.light;
  };
  ASSERT_TRUE(Pick("click 250 " + Row(3) + "\nkey Enter\nkey Esc"));
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Cwd(), dir.path.string() + "/");
  // The screen left of the selector is as it was: the box gave its pixels back.
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 200; x++) ASSERT_EQ(g.GetPixel(x, y), 0) << x << "," << y;
}

// A removed current directory is named in a message, and the selector starts at home.
TEST_F(Selector, ARemovedCurrentDirectoryIsShownAndTheListStartsAtHome) {
  mkdir("gone", 0755);
  ASSERT_EQ(chdir("gone"), 0);
  rmdir(dir.File("gone").c_str());
  const std::string line = "Cannot list " + dir.File("gone");
  std::string shown;
  m.onKey = [&](uint8_t k) {
    if (k == 13) shown = test::MessageLine(m, static_cast<int>(line.size()), g.Black);
  };
  ASSERT_TRUE(Pick("wait\nkey Enter\nkey Esc"));
  EXPECT_EQ(shown, line);
  EXPECT_EQ(Cwd(), dir.File("home") + "/");
}

}  // namespace
}  // namespace kyvo
