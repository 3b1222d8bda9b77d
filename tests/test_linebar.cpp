// The line and bar tools: the cells they cover, and the drag on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "editor/tools.h"
#include "picture.h"

namespace kyvo {
namespace {

using test::Cells;
using test::Show;

TEST(LineCells, EdgeCases) {
  struct Case {
    Cell from, to;
    Cells expected;
  };
  const Case cases[] = {
      {{3, 4}, {3, 4}, {{3, 4}}},
      // Drawn from the end with the smaller major coordinate; -0.75 x 2 = -1.5 rounds to -2.
      {{5, 0}, {1, 3}, {{1, 3}, {2, 2}, {3, 1}, {4, 1}, {5, 0}}},
      // 1/2 is stored exactly: 0.5 rounds to 0.
      {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}}},
      // 1/6 is stored slightly above: 3 x 1/6 rounds to 1.
      {{0, 0}, {6, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {{6, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {{0, 0}, {1, 6}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
      // 1/14 is stored slightly below: 7 x 1/14 rounds to 0.
      {{0, 0},
       {14, 1},
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {4, 0},
        {5, 0},
        {6, 0},
        {7, 0},
        {8, 1},
        {9, 1},
        {10, 1},
        {11, 1},
        {12, 1},
        {13, 1},
        {14, 1}}},
      // -1/2: -0.5 rounds to 0.
      {{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{3, 3}, {0, 0}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Major axis y with slope -1, drawn from the press end.
      {{5, 0}, {2, 3}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},
      {{0, 3}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  for (const Case& t : cases)
    EXPECT_EQ(Show(LineCells(t.from.c, t.from.r, t.to.c, t.to.r)), Show(t.expected))
        << "line from (" << t.from.c << "," << t.from.r << ") to (" << t.to.c << "," << t.to.r
        << ")";
}

// Every pair of cells of a 9 x 9 object: one cell per major-axis step, forwards, both ends
// included, each cell touching the one before.
TEST(LineCells, EveryPairIsAConnectedRunBetweenTheEnds) {
  for (int a = 0; a < 81; a++)
    for (int b = 0; b < 81; b++) {
      const Cell s{int16_t(a % 9), int16_t(a / 9)}, e{int16_t(b % 9), int16_t(b / 9)};
      const Cells cells = LineCells(s.c, s.r, e.c, e.r);
      const int dx = std::abs(e.c - s.c), dy = std::abs(e.r - s.r);
      SCOPED_TRACE(Show({s, e}) + " gives " + Show(cells));
      ASSERT_EQ(cells.size(), size_t(std::max(dx, dy) + 1));
      ASSERT_TRUE((cells.front() == s && cells.back() == e) ||
                  (cells.front() == e && cells.back() == s));
      for (size_t i = 1; i < cells.size(); i++) {
        const int sc = cells[i].c - cells[i - 1].c, sr = cells[i].r - cells[i - 1].r;
        const bool alongX = sc == 1 && std::abs(sr) <= 1, alongY = sr == 1 && std::abs(sc) <= 1;
        ASSERT_TRUE(dx > dy ? alongX : dy > dx ? alongY : alongX || alongY);
      }
    }
}

TEST(BarCells, RowByRowFromThePressCorner) {
  EXPECT_EQ(Show(BarCells(3, 3, 1, 5)), "(3,3)(2,3)(1,3)(3,4)(2,4)(1,4)(3,5)(2,5)(1,5)");
  EXPECT_EQ(Show(BarCells(0, 1, 1, 0)), "(0,1)(1,1)(0,0)(1,0)");
  EXPECT_EQ(Show(BarCells(2, 2, 2, 2)), "(2,2)");
}

struct Drag : test::Editing {
  Drag() { k.RedColor = 9; }
  // Presses in cell (c, r) as the editor loop leaves it, then runs the steps and releases.
  void Run(int c, int r, const std::string& steps, bool bar) {
    test::Press(*this, c, r);
    ASSERT_TRUE(Do(steps + "\nup", [&] { bar ? k.DrawBar() : k.Drawline(); }));
  }
  std::string To(int c, int r) const { return test::MoveTo(k, c, r); }
  // The object with the cells set to v over a plain background.
  test::Picture With(const Cells& cells, uint8_t v, uint8_t background) const {
    test::Picture p(k.BoxWidth * k.BoxHeight, background);
    for (Cell q : cells) p[q.r * k.BoxWidth + q.c] = v;
    return p;
  }
};

TEST(Drawline, CommitsTheLastBandAndGivesTheMouseBack) {
  Drag d;
  test::SetBox(d.k, [](int, int) { return 3; });
  d.Run(5, 0, d.To(3, 8) + "\n" + d.To(1, 3), false);
  const test::Picture got = test::Box(d.k), want = d.With(LineCells(5, 0, 1, 3), 9, 3);
  EXPECT_EQ(got, want) << test::FirstDifference(got, want, 16);
  EXPECT_TRUE(test::ViewShowsObject(d.k));
  const MouseDriver& m = d.s.m.mouse;
  EXPECT_EQ(std::vector<int>({m.xmin, m.xmax, m.ymin, m.ymax}),
            std::vector<int>({4, 2524, 1, 478}));
}

TEST(Drawline, PointerIsConfinedToTheView) {
  Drag d;
  d.Run(0, 0, "move 639 479", false);
  Cells diagonal;
  for (int16_t i = 0; i < 16; i++) diagonal.push_back({i, i});
  EXPECT_EQ(test::Box(d.k), d.With(diagonal, 9, d.k.Black));
}

TEST(Drawline, BandIsPlainDrawingColourAndTheFinalPassUsesTheMode) {
  Drag d;
  d.k.DrawMode = DRANDOM;
  d.k.BackColor = 200;
  d.Run(0, 0, d.To(4, 2) + "\ndump band.raw", false);
  std::ifstream f(d.s.dir.File("band.raw"), std::ios::binary);
  std::vector<uint8_t> dump(std::istreambuf_iterator<char>(f), {});
  ASSERT_EQ(dump.size(), 768u + 640 * 480);
  int notRed = 0;
  for (Cell p : LineCells(0, 0, 4, 2)) {
    EXPECT_EQ(dump[768 + test::CellY(d.k, p.r) * 640 + test::CellX(d.k, p.c)], 9);
    const uint8_t v = d.Px(d.k.sxs + p.c, d.k.sys + p.r);
    EXPECT_TRUE(v >= 9 && v <= 200) << int(v);
    notRed += v != 9;
  }
  EXPECT_GT(notRed, 0);
}

TEST(Drawline, PressAndReleaseInOneCellPaintsItWithTheMode) {
  Drag d;
  test::GreyPalette(d.k);
  d.k.DrawMode = DTRANSP;
  d.k.RedColor = 63;
  test::SetBox(d.k, [](int, int) { return 0; });
  d.Run(7, 2, "", false);
  EXPECT_EQ(test::Box(d.k), d.With({{7, 2}}, 32, 0));
}

// The blur reads the pixels already painted: the press cell first, then towards the release.
TEST(DrawBar, PaintsRowByRowFromThePressCorner) {
  Drag d;
  test::GreyPalette(d.k);
  d.k.DrawMode = DAVERAGE;
  test::SetBox(d.k, [](int c, int r) { return c == 7 && r >= 4 && r <= 6 ? 63 : 0; });
  d.Run(6, 5, d.To(5, 5), true);
  const test::Picture got = test::Box(d.k);
  EXPECT_EQ(got[5 * 16 + 6], 12);  // 189 / 16 rounded
  EXPECT_EQ(got[5 * 16 + 5], 1);   // sees the 12 beside it
  EXPECT_TRUE(test::ViewShowsObject(d.k));
}

TEST(DrawBar, CoversTheRectangleOfTheTwoCorners) {
  Drag d;
  test::SetBox(d.k, [](int, int) { return 3; });
  d.Run(3, 3, d.To(9, 9) + "\n" + d.To(1, 5), true);
  EXPECT_EQ(test::Box(d.k), d.With(BarCells(3, 3, 1, 5), 9, 3));
  EXPECT_TRUE(test::ViewShowsObject(d.k));
}

}  // namespace
}  // namespace kyvo
