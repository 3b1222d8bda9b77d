// The main screen: buttons, palette strip and marks, sliders, status bar, interface colours.
#include <gtest/gtest.h>

#include <set>

#include "editor/buttons.h"
#include "screen_read.h"
#include "session.h"

namespace kyvo {
namespace {

using test::ReadText;

// The main screen after start-up with the built-in palette, the pointer hidden so that
// every pixel is the screen's own.
struct MainScreen : ::testing::Test {
  test::Session s;
  Kyvo& k = *s.k;
  void SetUp() override {
    EXPECT_TRUE(s.m.Load("wait 200").ok());
    s.StartEditing();
    k.Gjempeker();
  }
  uint8_t P(int x, int y) { return s.Pixel(x, y); }
  // Runs a drawing procedure that shows the pointer at its end, and hides it again.
  template <class F>
  void Draw(F&& f) {
    k.Vispeker(k.White);
    f();
    k.Gjempeker();
  }
};

TEST_F(MainScreen, GreySchemeOfTheBuiltInPalette) {
  // The grey ramp from 224 holds 2 * (i - 224): 30 at 239, 50 at 249, 10 at 229.
  EXPECT_EQ(k.BackGnd, 239);
  EXPECT_EQ(k.medium, 239);
  EXPECT_EQ(k.light, 249);
  EXPECT_EQ(k.dark, 229);
  EXPECT_EQ(k.txtcol, 0);
  EXPECT_EQ(k.Black, 0);
  EXPECT_EQ(k.White, 1);
  EXPECT_EQ(P(0, 363), k.light);  // raised bottom panel
  EXPECT_EQ(P(28, 367), k.dark);  // sunken palette strip
  EXPECT_EQ(P(5, 300), k.medium);
}

TEST_F(MainScreen, EveryButtonWithItsLabelInsideAndTheStartStatePressed) {
  struct Def {
    const char* label;
    int x1, y1, x2, y2;
  };
  const Def defs[39] = {
      {"LOAD", 140, 432, 230, 452},
      {"SAVE", 140, 454, 230, 474},
      {"COPY", 255, 410, 345, 430},
      {"PASTE", 255, 432, 345, 452},
      {"CUT BMP", 445, 444, 535, 474},
      {"CLEAR", 540, 410, 630, 440},
      {"QUIT", 540, 444, 630, 474},
      {"GRID", 190, 410, 240, 428},
      {"NEW SIZE", 350, 444, 440, 474},
      {"LOAD PAL", 10, 432, 100, 452},
      {"PIX", 10, 120, 70, 140},
      {"LINE", 10, 145, 70, 165},
      {"FILL", 80, 120, 140, 140},
      {"", 498, 305, 538, 355},
      {"", 592, 305, 632, 355},
      {"", 541, 270, 589, 310},
      {"", 541, 315, 589, 355},
      {"", 10, 30, 50, 80},
      {"", 100, 30, 140, 80},
      {"UNDO", 350, 410, 440, 440},
      {"INSERT", 10, 85, 70, 105},
      {"DELETE", 80, 85, 140, 105},
      {".RAW", 130, 410, 180, 428},
      {"NORMAL", 10, 180, 70, 200},
      {"BLUR", 10, 230, 70, 250},
      {"ZOOM IN", 10, 290, 100, 320},
      {"ZOOM OUT", 10, 325, 100, 355},
      {"MAX", 105, 290, 140, 320},
      {"MIN", 105, 325, 140, 355},
      {"PASTE TRSP", 255, 454, 345, 474},
      {"-90\xF8", 498, 270, 538, 300},
      {"+90\xF8", 592, 270, 632, 300},
      {"FREE ROTATE", 498, 240, 632, 265},
      {"GETCOLOR", 10, 410, 100, 430},
      {"TRANSP", 10, 255, 70, 275},
      {"RANDOM", 10, 205, 70, 225},
      {"RAW IMPORT", 445, 410, 535, 440},
      {"EDIT PAL", 10, 454, 100, 474},
      {"BAR", 80, 145, 140, 165},
  };
  const std::set<int> pressed = {10, 23};  // PIX and NORMAL; GRID and .RAW are off
  for (int id = 0; id < 39; id++) {
    const Def& d = defs[id];
    const KnappInfo& b = k.Knapp[id];
    EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2}),
              std::vector<int>({d.x1, d.y1, d.x2, d.y2}))
        << id;
    EXPECT_EQ(b.tekst, d.label) << id;
    EXPECT_EQ(b.GFunc != nullptr, d.label[0] == 0) << id;
    const bool in = pressed.count(id) > 0;
    EXPECT_EQ(b.inne, in) << id;
    EXPECT_EQ(P(d.x1, d.y1), in ? k.dark : k.light) << id;
    if (!d.label[0]) continue;
    const int n = static_cast<int>(std::string(d.label).size());
    const int left = (d.x1 + d.x2) / 2 - 4 * n + in, top = (d.y1 + d.y2) / 2 + 1 - 4 + in;
    EXPECT_EQ(ReadText(s.m, left, top, n, k.txtcol), d.label) << id;
    EXPECT_GE(left, d.x1 + 2) << id;
    EXPECT_LE(left + 8 * n - 1, d.x2 - 2) << id;
  }
  EXPECT_EQ(k.Knapp[38].groupnr, 1);
  EXPECT_EQ(k.Knapp[34].groupnr, 2);
  EXPECT_EQ(k.Knapp[7].func, SWITCH);
  EXPECT_EQ(k.Knapp[39].func, DISABLED);
}

TEST_F(MainScreen, PressedButtonsFollowTheState) {
  k.DrawFunc = DBAR;
  k.DrawMode = DAVERAGE;
  k.Grid = true;
  k.RawSave = true;
  Draw([&] { k.Skjermen(); });
  std::set<int> in;
  for (int id = 0; id <= Knapper::Maxknapper; id++)
    if (k.Knapp[id].inne) in.insert(id);
  EXPECT_EQ(in, (std::set<int>{7, 22, 24, 38}));
  for (int id : in) EXPECT_EQ(P(k.Knapp[id].x1, k.Knapp[id].y1), k.dark) << id;
}

TEST_F(MainScreen, ArrowGlyphsAreBlackOutlinesMovedWhenPressed) {
  // The tips of the arrows in buttons 13 (left), 14 (right), 15 (up) and 16 (down).
  EXPECT_EQ(P(498 + 5, 305 + 25), k.Black);
  EXPECT_EQ(P(592 + 35, 305 + 25), k.Black);
  EXPECT_EQ(P(541 + 24, 270 + 5), k.Black);
  EXPECT_EQ(P(541 + 24, 315 + 35), k.Black);
  EXPECT_EQ(P(498 + 25, 305 + 25), k.medium);  // the inside of the outline
  k.SetButton(13, true);
  EXPECT_EQ(P(498 + 6, 305 + 26), k.Black);
  EXPECT_EQ(P(498 + 5, 305 + 25), k.medium);
}

TEST_F(MainScreen, PaletteStripAndColourMarks) {
  // Built-in palette: colour 4 is red, in row 0, column 4; colour 200 in row 3, column 8.
  EXPECT_EQ(P(30 + 36, 369), 4);
  EXPECT_EQ(P(30 + 72 + 8, 369 + 27 + 8), 200);
  // RedColor 1 (white) is outlined in black, BackColor 0 (black) gets a white square.
  EXPECT_EQ(P(39, 369), k.Black);
  EXPECT_EQ(P(47, 377), k.Black);
  EXPECT_EQ(P(43, 373), 1);
  EXPECT_EQ(P(32, 371), k.White);
  EXPECT_EQ(P(36, 375), k.White);
  EXPECT_EQ(P(34, 373), 0);

  k.HideSelected();
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 64; c++)
      for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++)
          ASSERT_EQ(P(30 + 9 * c + x, 369 + 9 * r + y), 64 * r + c) << c << "," << r;

  // The last cell of the fourth row, 597..605 x 396..404, and the same colour for both.
  k.RedColor = 255;
  k.ShowSelected();
  EXPECT_EQ(P(597, 396), k.Black);
  EXPECT_EQ(P(605, 404), k.Black);
  EXPECT_EQ(P(598, 397), 255);
  k.HideSelected();
  k.RedColor = k.BackColor = 7;
  k.ShowSelected();
  EXPECT_EQ(P(93, 369), k.White);  // blue (0, 0, 63): a sum of 63
  EXPECT_EQ(P(95, 371), k.White);
  EXPECT_EQ(P(94, 370), 7);
}

TEST_F(MainScreen, MarkColourTurnsBlackAboveASumOf96) {
  struct Case {
    Farger colour;
    bool black;
  } cases[] = {
      {{32, 32, 32}, false}, {{33, 32, 32}, true}, {{63, 0, 0}, false}, {{63, 34, 0}, true}};
  for (const Case& c : cases) {
    k.Pal[100] = c.colour;
    k.RedColor = k.BackColor = 100;
    k.ShowSelected();
    const int x = 30 + 9 * 36, y = 369 + 9;
    EXPECT_EQ(P(x, y), c.black ? k.Black : k.White) << int(c.colour.RgbGreen);
    EXPECT_EQ(P(x + 2, y + 2), c.black ? k.Black : k.White);
  }
}

TEST_F(MainScreen, SlidersAtTheStartAndMoved) {
  for (int x0 : {75, 110}) {
    // Knob rows 234..248 on the track, showing 50.
    EXPECT_EQ(P(x0 + 2, 234), k.light);
    EXPECT_EQ(P(x0 + 2, 248), k.dark);
    EXPECT_EQ(P(x0 + 5, 233), k.medium);
    EXPECT_EQ(P(x0 + 15, 225), k.Black);  // the track
    EXPECT_EQ(P(x0 + 15, 233), k.Black);
    EXPECT_EQ(ReadText(s.m, x0 + 7, 238, 2, k.Black), "50") << x0;
  }
  EXPECT_EQ(k.Cstr, 0.5L);
  EXPECT_EQ(k.Ostr, 0.0625L);

  // A value that did not change draws nothing, not even the pointer.
  auto before = s.m.screen;
  k.DrawTreshold(false);
  k.DrawTrspValue(false);
  EXPECT_EQ(s.m.screen, before);

  struct Case {
    uint8_t value;
    int top;
  } cases[] = {{2, 210}, {98, 258}, {36, 227}};
  for (const Case& c : cases) {
    k.Treshold = k.TrspVal = c.value;
    Draw([&] { k.DrawTreshold(false); });
    Draw([&] { k.DrawTrspValue(false); });
    const std::string v = std::to_string(c.value);
    for (int x0 : {75, 110}) {
      EXPECT_EQ(P(x0 + 2, c.top), k.light) << int(c.value);
      EXPECT_EQ(P(x0 + 2, c.top + 14), k.dark);
      EXPECT_EQ(P(x0 + 2, c.top == 210 ? 234 : 220), k.medium);  // nothing left of another knob
      EXPECT_EQ(ReadText(s.m, x0 + 15 - 4 * static_cast<int>(v.size()), c.top + 4,
                         static_cast<int>(v.size()), k.Black),
                v);
    }
    EXPECT_EQ(k.OldTreshold, c.value);
    EXPECT_EQ(k.OldTrspVal, c.value);
  }
  // Stored with a 40-bit significand: 0.36 and 64 / 800 are not exact in binary.
  EXPECT_EQ(k.Cstr, Real40(0.36L));
  EXPECT_NE(k.Cstr, 0.36L);
  EXPECT_EQ(k.Ostr, Real40(64 / 800.0L));
}

TEST_F(MainScreen, StatusBar) {
  Draw([&] { k.Statusbar(); });
  EXPECT_EQ(ReadText(s.m, 20, 6, 10, k.Black), "Objects: 1");
  EXPECT_EQ(ReadText(s.m, 470, 6, 14, k.Black), "Memory: 588368");
  EXPECT_EQ(ReadText(s.m, 300, 6, 5, k.Black), "16x16");
  EXPECT_EQ(ReadText(s.m, 71, 51, 1, k.White), "1");
  EXPECT_EQ(P(2, 2), k.White);
  EXPECT_EQ(P(637, 16), k.White);
  // The colour sample: the drawing colour (white) inside a frame of the background (black).
  EXPECT_EQ(P(600, 3), 0);
  EXPECT_EQ(P(630, 15), 0);
  EXPECT_EQ(P(607, 9), 0);
  EXPECT_EQ(P(608, 5), 1);
  EXPECT_EQ(P(622, 13), 1);
  EXPECT_EQ(P(631, 9), k.White);

  k.BoxWidth = 64;
  k.BoxHeight = 8;
  k.LastIcon = 120;
  k.CurrentIcon = 99;
  Draw([&] { k.Statusbar(); });
  EXPECT_EQ(ReadText(s.m, 20, 6, 12, k.Black), "Objects: 121");
  EXPECT_EQ(ReadText(s.m, 304, 6, 4, k.Black), "64x8");
  EXPECT_EQ(ReadText(s.m, 63, 51, 3, k.White), "100");
  // 100 replaced by 99 leaves no trace of the third digit.
  k.CurrentIcon = 98;
  Draw([&] { k.Statusbar(); });
  for (int y = 42; y <= 68; y++)
    for (int x = 57; x <= 93; x++)
      if (x < 67 || x > 82) {
        ASSERT_EQ(P(x, y), k.Black) << x << "," << y;
      }
  EXPECT_EQ(ReadText(s.m, 67, 51, 2, k.White), "99");
}

TEST_F(MainScreen, InterfaceColoursChosenAnewFromANewPalette) {
  k.Pal = {};
  k.Pal[7] = {30, 30, 30};
  k.Pal[8] = {50, 50, 49};
  k.Pal[9] = {11, 10, 10};
  k.Pal[10] = {63, 63, 63};
  Draw([&] { k.Skjermen(); });
  EXPECT_EQ(k.BackGnd, 7);
  EXPECT_EQ(k.light, 8);
  EXPECT_EQ(k.dark, 9);
  EXPECT_EQ(k.White, 10);
  EXPECT_EQ(k.Black, 0);
  EXPECT_EQ(P(5, 300), 7);
  EXPECT_EQ(P(0, 20), 8);
  EXPECT_EQ(P(150, 361), 9);
  EXPECT_EQ(P(200, 200), 0);  // the screen was cleared
}

// The fixed areas a press may land on, at their corners and just outside them.
TEST(HitArea, TheAreasAndTheirEdges) {
  const struct {
    uint16_t x, y;
    Area area;
  } points[] = {
      {30, 369, Area::Palette},
      {605, 404, Area::Palette},
      {29, 369, Area::None},
      {605, 405, Area::None},
      {500, 100, Area::Tiles},
      {627, 227, Area::Tiles},
      {628, 227, Area::None},
      {500, 99, Area::None},
      {56, 43, Area::ObjectNumber},
      {94, 67, Area::ObjectNumber},
      {55, 43, Area::None},
      {94, 68, Area::None},
      {76, 216, Area::ThresholdSlider},
      {104, 264, Area::ThresholdSlider},
      {105, 240, Area::None},
      {76, 215, Area::None},
      {111, 216, Area::TranspSlider},
      {139, 264, Area::TranspSlider},
      {110, 240, Area::None},
      {139, 265, Area::None},
      {320, 200, Area::None},
      {0, 0, Area::None},
  };
  for (const auto& p : points) EXPECT_EQ(HitArea(p.x, p.y), p.area) << p.x << "," << p.y;
}

}  // namespace
}  // namespace kyvo
