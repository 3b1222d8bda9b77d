// Bevels, windows and the software pointer, pixel for pixel.
#include <gtest/gtest.h>

#include "machine/script/script_machine.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

// Draws bevels, windows and the pointer through a Grafikk and reads the ScriptMachine's screen
// back pixel by pixel. SetUp gives light, medium and dark the colours 1, 2 and 3, so a pixel's
// value tells which of them drew it. The pointer tests set the mouse range before the position,
// then pair Vispeker with Gjempeker and expect the old screen back.
struct Toolkit : ::testing::Test {
  ScriptMachine m;
  Grafikk g{m, {}};
  void SetUp() override {
    EXPECT_TRUE(m.Load("wait 100000").ok());
    g.light = 1;
    g.medium = 2;
    g.dark = 3;
  }
  uint8_t P(int x, int y) { return g.GetPixel(x, y); }
};

TEST_F(Toolkit, ShadeRaisedAndSunken) {
  for (bool in : {false, true}) {
    // The sunken pass draws over the raised one, so each pixel checked must be painted anew.
    g.Shade(10, 10, 20, 20, in);
    const uint8_t up = in ? 3 : 1, low = in ? 1 : 3;
    EXPECT_EQ(P(10, 10), up);
    EXPECT_EQ(P(11, 11), up);
    EXPECT_EQ(P(15, 10), up);
    EXPECT_EQ(P(10, 15), up);
    // The corners where the edges meet take the lower colour: it is drawn last.
    EXPECT_EQ(P(10, 20), low);
    EXPECT_EQ(P(20, 10), low);
    EXPECT_EQ(P(11, 19), low);
    EXPECT_EQ(P(19, 11), low);
    EXPECT_EQ(P(20, 20), low);
    for (int y = 12; y <= 18; y++)
      for (int x = 12; x <= 18; x++) ASSERT_EQ(P(x, y), 2) << x << "," << y;
    // Corner (20, 20) belongs to the box, (21, 21) no longer does.
    EXPECT_EQ(P(21, 21), 0);
  }
}

TEST_F(Toolkit, ShadeWindowGrooveAndTitle) {
  g.ShadeWindow(0, 0, 100, 50, "AB", 9);
  EXPECT_EQ(P(3, 3), 3);
  EXPECT_EQ(P(97, 3), 3);
  EXPECT_EQ(P(3, 15), 3);
  EXPECT_EQ(P(97, 15), 1);
  EXPECT_EQ(P(4, 4), 2);
  EXPECT_EQ(P(0, 50), 3);
  // The title is centred on column 50 with its top on row 6: 16 pixels wide, from column 42.
  int minx = 1000, maxx = -1, miny = 1000;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 100; x++)
      if (P(x, y) == 9)
        minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y);
  // Bounds rather than exact columns, since a glyph need not fill its 8-pixel cell.
  EXPECT_GE(minx, 42);
  EXPECT_LE(maxx, 57);
  EXPECT_EQ(miny, 6);
  EXPECT_EQ(g.textH, 1);  // the justification stays centre/top
  EXPECT_EQ(g.textV, 2);
}

TEST_F(Toolkit, ShadeHLineGroove) {
  g.ShadeHLine(10, 112, 140, false);
  for (int x = 10; x <= 139; x++) ASSERT_EQ(P(x, 112), 3);
  // The rows swap colours at their ends: the upper closes light, the lower opens dark.
  EXPECT_EQ(P(140, 112), 1);
  EXPECT_EQ(P(10, 113), 3);
  for (int x = 11; x <= 140; x++) ASSERT_EQ(P(x, 113), 1);
}

TEST_F(Toolkit, PointerDrawsSeventyPixelsAndRestoresWhatWasUnder) {
  g.Musfart(5, 10);
  g.MusOmraade(4, 1, 2524, 478);
  // Mouse columns run four to a pixel here, rows one to one: 400 / 4 = 100.
  g.MusXYPos(400, 200);  // column 100, row 200
  for (int i = 0; i < 640 * 480; i++) m.screen[i] = static_cast<uint8_t>(i * 7);
  auto before = m.screen;
  g.Vispeker(9);
  EXPECT_EQ(g.FMusX, 100);
  EXPECT_EQ(g.FmusY, 200);
  int outline = 0, fill = 0, changed = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      if (m.screen[y * 640 + x] == before[y * 640 + x]) continue;
      ASSERT_TRUE(x >= 100 && x < 108 && y >= 200 && y < 214) << x << "," << y;
      changed++;
    }
  // Under the pointer the pattern holds 188 to 237 on even rows and 60 to 109 on odd ones, so a 2
  // or 9 found here was drawn by Vispeker.
  for (int y = 200; y < 214; y++)
    for (int x = 100; x < 108; x++) {
      outline += P(x, y) == 2;
      fill += P(x, y) == 9;
    }
  EXPECT_EQ(outline, 32);
  EXPECT_EQ(fill, 38);
  EXPECT_EQ(P(100, 200), 2);  // the hot spot is outline
  EXPECT_LE(changed, 70);
  g.Gjempeker();
  g.Gjempeker();  // twice changes nothing more
  EXPECT_EQ(m.screen, before);
}

TEST_F(Toolkit, PointerAtTheBottomEdgeTouchesNothingBelowTheScreen) {
  g.Musfart(5, 10);
  g.MusOmraade(4, 1, 2524, 478);
  // 2524 / 4 = 631; from row 478 only two of the pointer's 14 rows are on the screen.
  g.MusXYPos(2524, 478);
  m.screen.fill(5);
  g.Vispeker(9);
  EXPECT_EQ(g.FMusX, 631);
  EXPECT_EQ(g.FmusY, 478);
  EXPECT_EQ(P(631, 478), 2);
  EXPECT_EQ(P(632, 479), 9);
  g.Gjempeker();
  for (uint8_t v : m.screen) ASSERT_EQ(v, 5);
}

}  // namespace
}  // namespace kyvo
