// The button table: hit bounds, the three press behaviours, drawing.
#include <gtest/gtest.h>

#include "machine/script/script_machine.h"
#include "screen_read.h"
#include "session.h"
#include "ui/buttons.h"

namespace kyvo {
namespace {

struct Buttons : ::testing::Test {
  test::TempDir dir;  // for the dumps
  ScriptMachine m;
  Knapper k{m, {}};
  void SetUp() override {
    k.txtcol = 4;
    k.light = 1;
    k.medium = 2;
    k.dark = 3;
    m.defaultPolls = 1;  // so that each press starts with its own first step
  }
  // A press at (x, y): the button goes down, is held for a while, then let go. A miss
  // returns without polling, leaving the steps for the next press.
  int16_t Press(int x, int y, const std::string& hold = "down") {
    std::filesystem::remove("held.raw");
    EXPECT_TRUE(m.Load(hold + "\nwait 5\ndump held.raw\nup\n").ok());
    return k.CheckButtons(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  // The screen as the dump written while the button was held shows it.
  uint8_t HeldPixel(int x, int y) { return test::ReadDump("held.raw")[y * ScreenW + x]; }
  bool Sunken(int id) { return m.screen[k.Knapp[id].y1 * ScreenW + k.Knapp[id].x1] == 3; }
};

TEST_F(Buttons, HitsAreStrictlyInsideTheFrameAndTheLowestIdWins) {
  k.InitButton(5, 140, 432, 230, 452, "LOAD", INNOUT, 0);
  k.InitButton(6, 100, 400, 300, 470, "UNDER", INNOUT, 0);
  k.Knapp[3] = KnappInfo{0, 0, 639, 479, "FREE", nullptr, DISABLED, false, 0};
  struct Case {
    int x, y, id;
  } cases[] = {
      {141, 433, 5},  {229, 451, 5},  {185, 442, 5},  // inside
      {140, 440, 6},  {200, 452, 6},  {230, 440, 6},  // on the frame: the bigger button below
      {100, 440, -1}, {150, 470, -1}, {50, 50, -1},  {-5, 440, -1},  // misses last
  };
  for (const Case& c : cases) EXPECT_EQ(Press(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST_F(Buttons, InnOutIsPressedWhileHeldAndReportsAfterTheRelease) {
  k.InitButton(0, 10, 10, 60, 30, "A", INNOUT, 0);
  for (const char* hold : {"down", "down right", "down both"}) {
    EXPECT_EQ(Press(20, 20, hold), 0);
    EXPECT_EQ(HeldPixel(10, 10), 3) << hold;  // sunken while held
    EXPECT_EQ(m.mouse.buttons, 0) << hold;    // reported only once every button is up
    EXPECT_FALSE(k.Knapp[0].inne);
    EXPECT_FALSE(Sunken(0));
  }
}

TEST_F(Buttons, SwitchTogglesAtEachPress) {
  k.InitButton(7, 190, 410, 240, 428, "GRID", SWITCH, 0);
  for (bool expected : {true, false, true}) {
    EXPECT_EQ(Press(200, 420), 7);
    EXPECT_EQ(k.Knapp[7].inne, expected);
    EXPECT_EQ(Sunken(7), expected);
  }
}

TEST_F(Buttons, GroupPressReleasesTheOthersOfItsGroupOnly) {
  k.InitButton(10, 10, 120, 70, 140, "PIX", GROUP, 1);
  k.InitButton(11, 10, 145, 70, 165, "LINE", GROUP, 1);
  k.InitButton(12, 80, 120, 140, 140, "FILL", GROUP, 1);
  k.InitButton(23, 10, 180, 70, 200, "NORMAL", GROUP, 2);
  k.InitButton(7, 190, 410, 240, 428, "GRID", SWITCH, 0);
  k.SetButton(10, true);
  k.SetButton(23, true);
  k.SetButton(7, true);
  k.SetButton(12, true);  // SetButton alone leaves the group as it was
  EXPECT_TRUE(k.Knapp[10].inne);

  EXPECT_EQ(Press(30, 155), 11);
  EXPECT_TRUE(k.Knapp[11].inne && Sunken(11));
  EXPECT_FALSE(k.Knapp[10].inne || Sunken(10));
  EXPECT_FALSE(k.Knapp[12].inne || Sunken(12));
  EXPECT_TRUE(k.Knapp[23].inne && Sunken(23));  // group 2 untouched
  EXPECT_TRUE(k.Knapp[7].inne && Sunken(7));    // and so is a switch

  // Pressing it again keeps it pressed and draws the others released.
  k.Knapp[12].inne = true;
  EXPECT_EQ(Press(30, 155), 11);
  EXPECT_TRUE(k.Knapp[11].inne && Sunken(11));
  EXPECT_FALSE(k.Knapp[12].inne || Sunken(12));
}

TEST_F(Buttons, LabelCentredAndMovedOnePixelWhenPressed) {
  k.InitButton(2, 255, 410, 345, 430, "COPY", INNOUT, 0);
  // Centre (300, 421) with the 8 x 8 font: cells from column 284, row 417.
  EXPECT_EQ(test::ReadText(m, 284, 417, 4, 4), "COPY");
  k.SetButton(2, true);
  EXPECT_EQ(test::ReadText(m, 285, 418, 4, 4), "COPY");
  EXPECT_EQ(k.textH, 0);
  EXPECT_EQ(k.textV, 2);

  k.InitButton(3, 0, 0, 100, 20, std::string(31, 'W') + "X", INNOUT, 0);
  EXPECT_EQ(k.Knapp[3].tekst, std::string(30, 'W'));
}

TEST_F(Buttons, GlyphDrawnAtTheCornerOrOnePixelInAndAnEmptyButtonIsABareBevel) {
  std::vector<std::pair<int, int>> calls;
  k.InitButtonFunc(
      13, 498, 305, 538, 355, [&](int16_t x, int16_t y) { calls.emplace_back(x, y); }, INNOUT, 0);
  k.SetButton(13, true);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{498, 305}, {499, 306}}));

  k.InitButtonFunc(14, 10, 10, 30, 30, nullptr, INNOUT, 0);
  for (int y = 12; y <= 28; y++)
    for (int x = 12; x <= 28; x++) ASSERT_EQ(m.screen[y * ScreenW + x], 2) << x << "," << y;
}

}  // namespace
}  // namespace kyvo
