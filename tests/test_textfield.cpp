// The one-line text field.
#include <gtest/gtest.h>

#include "machine/script/script_machine.h"
#include "screen_read.h"
#include "session.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

using test::ReadDump;
using test::ReadText;

struct TextField : ::testing::Test {
  test::TempDir dir;  // for the dumps
  ScriptMachine m;
  Grafikk g{m, {}};
  void SetUp() override {
    g.light = 1;
    g.medium = 2;
    g.dark = 3;
  }
  std::string Enter(const std::string& script, uint16_t txlen = 8, bool box = true) {
    EXPECT_TRUE(m.Load(script).ok());
    return g.LesStreng(270, 240, 8, 8, txlen, box);
  }
  uint8_t P(int x, int y) { return m.screen[y * ScreenW + x]; }
};

TEST_F(TextField, AcceptedCharactersLimitBackspaceEnterAndEsc) {
  struct Case {
    std::string script;
    uint16_t txlen;
    std::string text;
  } cases[] = {
      {"type ab-1\nkey Enter", 8, "AB-1"},
      {"type a.b c_\nkey Enter", 8, "ABC"},
      {"type 123\nkey Enter", 2, "12"},
      {"type ABCDEFGHIJ\nkey Enter", 8, "ABCDEFGH"},
      {"key Backspace\ntype x\nkey Enter", 8, "X"},
      {"type abc\nkey Backspace\nkey Backspace\ntype z\nkey Enter", 8, "AZ"},
      {"key Enter", 8, ""},
      {"type ab\nkey Esc", 8, ""},
      // Each character on its own: an extended key's 0 is dropped, its scan code taken.
      {"key Left\nkey Right\nkey Up\nkey Down\nkey Enter", 8, "KMHP"},
  };
  for (const Case& c : cases) EXPECT_EQ(Enter(c.script, c.txlen), c.text) << c.script;
  EXPECT_EQ(g.textH, 0);
  EXPECT_EQ(g.textV, 2);
}

TEST_F(TextField, TheFieldAndItsText) {
  EXPECT_EQ(Enter("type ab\nkey Backspace\ntype c\nkey Enter"), "AC");
  // Sunken bevel from (268, 238) to (270 + 9 x 8 + 3, 240 + 8 + 3), field inside in dark.
  EXPECT_EQ(P(268, 238), 3);
  EXPECT_EQ(P(345, 251), 1);
  EXPECT_EQ(P(346, 252), 0);
  EXPECT_EQ(P(270, 240), 3);
  EXPECT_EQ(P(343, 249), 3);
  // The text in light from (271, 241); the C where the B stood, nothing after it.
  EXPECT_EQ(ReadText(m, 271, 241, 3, 1), "AC ");
  for (int y = 240; y <= 249; y++)
    for (int x = 287; x <= 343; x++) ASSERT_EQ(P(x, y), 3) << x << "," << y;

  m.screen.fill(0);
  EXPECT_EQ(Enter("type 7\nkey Enter", 4, false), "7");
  EXPECT_EQ(P(268, 238), 0);  // no bevel
  EXPECT_EQ(P(270, 240), 3);
  EXPECT_EQ(P(311, 249), 3);  // room for four characters and the cursor
  EXPECT_EQ(P(312, 249), 0);
}

TEST_F(TextField, TheCursorBlinksTwiceASecondAndAKeyHidesIt) {
  EXPECT_EQ(
      Enter("wait 3\ndump a.raw\nsleep 250\nwait 3\ndump b.raw\nsleep 250\nwait 3\n"
            "dump c.raw\ntype q\nwait 3\ndump d.raw\nsleep 500\nwait 3\ndump e.raw\nkey Enter"),
      "Q");
  // Row 249 is the cursor's alone: the characters take rows 241..248.
  auto at = [&](const char* f, int x) { return ReadDump(f)[249 * ScreenW + x]; };
  EXPECT_EQ(at("a.raw", 275), 1);  // shown from the start
  EXPECT_EQ(at("b.raw", 275), 3);
  EXPECT_EQ(at("c.raw", 275), 1);
  EXPECT_EQ(at("d.raw", 275), 3);
  EXPECT_EQ(at("d.raw", 283), 3);
  EXPECT_EQ(at("e.raw", 283), 1);  // back one cell on
  EXPECT_EQ(at("e.raw", 275), 3);
}

}  // namespace
}  // namespace kyvo
