// Pixel painting: the cell mapping, the four draw modes and their arithmetic, once per cell.
#include <gtest/gtest.h>

#include <set>

#include "editing.h"

namespace kyvo {
namespace {

// Entry i is the grey of level i for i < 64, so a blend's level is its colour index.
struct Greys : test::Editing {
  explicit Greys(bool grid = false) : Editing(16, 16, grid) {
    for (int i = 0; i < 256; i++) {
      const uint8_t v = static_cast<uint8_t>(i < 64 ? i : 63);
      k.Pal[i] = {v, v, static_cast<uint8_t>(i < 64 ? i : 0)};
    }
    Threshold(50);
  }
  void Threshold(int t) {
    k.Treshold = static_cast<uint8_t>(t);
    k.Cstr = Real40(t / 100.0L);
    k.Ostr = Real40((100 - t) / 800.0L);
  }
  void Set(int c, int r, uint8_t v) { k.PutPixel(k.sxs + c, k.sys + r, v); }
  uint8_t Obj(int c, int r) const { return Px(k.sxs + c, k.sys + r); }
  // Screen position inside cell (c, r).
  uint16_t X(int c) const { return static_cast<uint16_t>(k.xs + 2 + c * k.Res + k.Res / 2); }
  uint16_t Y(int r) const { return static_cast<uint16_t>(k.ys + 2 + r * k.Res + k.Res / 2); }
};

TEST(Paint, CellMappingAtTheEdgesOfTheView) {
  for (bool grid : {false, true}) {
    Greys e(grid);
    Kyvo& k = e.k;
    k.RedColor = 40;
    k.SetFillStyle(1, 40);
    const auto before = e.s.m.screen;
    // The ring inside the inner frame and the frame itself are outside the view.
    for (auto [x, y] : {std::pair<int, int>{k.xs + 1, k.ys + 50},
                        {k.xe - 1, k.ys + 50},
                        {k.xs + 50, k.ys + 1},
                        {k.xs + 50, k.ye - 1},
                        {k.xs, k.ys + 50}})
      k.DrawPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    EXPECT_TRUE(e.s.m.screen == before) << grid;
    k.DrawPixel(k.xe - 2, k.ye - 2);
    EXPECT_EQ(e.Obj(15, 15), 40) << grid;
    // The grid column right of a cell belongs to it.
    k.DrawPixel(static_cast<uint16_t>(k.xs + 1 + k.Res), static_cast<uint16_t>(k.ys + 2));
    EXPECT_EQ(e.Obj(0, 0), 40) << grid;
    EXPECT_EQ(e.Obj(1, 0), k.Black) << grid;
    // The cell is painted whole: Res - 1 square with the grid, Res square without.
    const int first = grid ? 1 : 0;
    int painted = 0;
    for (int y = k.ys + 2; y < k.ys + 2 + k.Res; y++)
      for (int x = k.xs + 2; x < k.xs + 2 + k.Res; x++) painted += e.Px(x, y) == 40;
    EXPECT_EQ(painted, (k.Res - first) * (k.Res - first)) << grid;
  }
}

TEST(Paint, RandomStaysBetweenTheTwoColours) {
  Greys e;
  Kyvo& k = e.k;
  k.DrawMode = DRANDOM;
  k.RedColor = 12;
  k.BackColor = 10;
  std::set<int> seen;
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      k.DrawPixel(e.X(c), e.Y(r));
      seen.insert(e.Obj(c, r));
      EXPECT_EQ(e.Px(e.X(c), e.Y(r)), e.Obj(c, r));
    }
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12}));
  k.BackColor = 12;
  for (int c = 0; c < 16; c++) k.DrawPixelSm(k.sxs + c, k.sys);
  for (int c = 0; c < 16; c++) EXPECT_EQ(e.Obj(c, 0), 12);
}

// Levels through the grey palette: the blend's result index is its rounded level.
TEST(Paint, TransparentBlendRoundsHalfToEven) {
  struct Case {
    int trsp, top, under, want;
  };
  const Case cases[] = {{50, 63, 0, 32}, {50, 1, 0, 0},   {50, 3, 0, 2},
                        {50, 5, 0, 2},   {30, 63, 0, 19}, {98, 0, 63, 1}};
  for (const Case& c : cases) {
    Greys e;
    Kyvo& k = e.k;
    k.DrawMode = DTRANSP;
    k.TrspVal = static_cast<uint8_t>(c.trsp);
    k.RedColor = static_cast<uint16_t>(c.top);
    e.Set(4, 4, static_cast<uint8_t>(c.under));
    k.DrawPixelSm(k.sxs + 4, k.sys + 4);
    EXPECT_EQ(e.Obj(4, 4), c.want) << c.trsp << " " << c.top << " over " << c.under;
  }
  // (63, 0, 0) over black at 50 is 31.5 -> 32: the entry nearest (32, 0, 0).
  Greys e;
  Kyvo& k = e.k;
  k.Pal[100] = {63, 0, 0};
  k.Pal[101] = {31, 0, 0};
  k.Pal[102] = {32, 0, 0};
  k.DrawMode = DTRANSP;
  k.RedColor = 100;
  k.DrawPixelSm(k.sxs, k.sys);
  EXPECT_EQ(e.Obj(0, 0), 102);
}

TEST(Paint, BlurWeighsTheEightNeighbours) {
  struct Case {
    int threshold, centre;
    std::vector<int> around;  // the rest are 0
    int want;
  };
  const Case cases[] = {
      {50, 63, {}, 32},  // 31.5 rounds to even
      {50, 0, {63}, 4},  // 3.9375
      {50, 63, {63, 63, 63, 63, 63, 63, 63, 63}, 63},
      {2, 7, {63, 63, 63, 63, 4}, 31},  // exactly 31.5, but the stored factors make it less
  };
  for (const Case& c : cases) {
    Greys e;
    Kyvo& k = e.k;
    e.Threshold(c.threshold);
    k.DrawMode = DAVERAGE;
    e.Set(5, 5, static_cast<uint8_t>(c.centre));
    const std::pair<int, int> at[8] = {{5, 4}, {4, 5}, {6, 5}, {5, 6},
                                       {4, 4}, {6, 4}, {4, 6}, {6, 6}};
    for (size_t i = 0; i < c.around.size(); i++)
      e.Set(at[i].first, at[i].second, static_cast<uint8_t>(c.around[i]));
    k.DrawPixel(e.X(5), e.Y(5));
    EXPECT_EQ(e.Obj(5, 5), c.want) << c.threshold << " " << c.centre;
    EXPECT_EQ(e.Px(e.X(5), e.Y(5)), c.want);
  }
}

// At the border the neighbours outside the object are the black ring around the box.
TEST(Paint, BlurOfTheCornerReadsTheBlackRing) {
  Greys e;
  Kyvo& k = e.k;
  ASSERT_EQ(k.Pal[k.Black], (Farger{0, 0, 0}));
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) e.Set(c, r, 63);
  k.DrawMode = DAVERAGE;
  k.DrawPixelSm(k.sxs, k.sys);          // 31.5 + 3 x 3.9375 = 43.3125
  k.DrawPixelSm(k.sxe, k.sys + 5);      // 31.5 + 5 x 3.9375 = 51.1875
  k.DrawPixelSm(k.sxs + 5, k.sys + 5);  // all inside: 63
  EXPECT_EQ(e.Obj(0, 0), 43);
  EXPECT_EQ(e.Obj(15, 5), 51);
  EXPECT_EQ(e.Obj(5, 5), 63);
}

// Chance and blends touch a cell once per visit; the plain mode repaints every time.
TEST(Paint, OncePerCellOutsideTheNormalMode) {
  Greys e;
  Kyvo& k = e.k;
  k.DrawMode = DTRANSP;
  k.RedColor = 63;
  EXPECT_EQ(k.OldPX, 10000);
  k.DrawPixel(e.X(0), e.Y(0));  // the first stroke paints cell (0, 0)
  EXPECT_EQ(e.Obj(0, 0), 32);
  k.DrawPixel(e.X(0) + 1, e.Y(0));
  EXPECT_EQ(e.Obj(0, 0), 32);
  k.DrawPixel(e.X(1), e.Y(0));
  k.DrawPixel(e.X(0), e.Y(0));  // back again: blended anew, (63 + 32) / 2 = 47.5
  EXPECT_EQ(e.Obj(0, 0), 48);
  EXPECT_EQ(k.OldPX, 0);
  EXPECT_EQ(k.OldPY, 0);

  // No random number is drawn for a cell that is not painted.
  k.DrawMode = DRANDOM;
  k.BackColor = 0;
  const uint32_t seed = k.RandSeed;
  k.DrawPixel(e.X(0), e.Y(0));
  EXPECT_EQ(k.RandSeed, seed);

  k.DrawMode = DNORMAL;
  k.RedColor = 20;
  k.SetFillStyle(1, 20);
  k.DrawPixel(e.X(0), e.Y(0));
  e.Set(0, 0, 5);
  k.DrawPixel(e.X(0), e.Y(0));
  EXPECT_EQ(e.Obj(0, 0), 20);
  EXPECT_EQ(k.OldPX, 0);  // left as the last blended cell
}

}  // namespace
}  // namespace kyvo
