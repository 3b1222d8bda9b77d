// The magnified view and the image box: geometry, frames, cells, zoom.
#include <gtest/gtest.h>

#include "picture.h"

namespace kyvo {
namespace {

using test::Editing;

struct Geometry {
  uint16_t w, h;
  bool grid;
  uint8_t res;
  uint16_t xs, xe, ys, ye, sxs, sys, sxe, sye;
};

TEST(Canvas, GeometryFramesAndGridDots) {
  const Geometry cases[] = {
      {64, 64, true, 5, 158, 480, 28, 350, 528, 28, 591, 91},
      {64, 64, false, 5, 157, 480, 27, 350, 528, 28, 591, 91},
      {16, 16, false, 10, 237, 400, 107, 270, 552, 52, 567, 67},
      {8, 32, true, 10, 278, 360, 28, 350, 556, 44, 563, 75},
  };
  for (const Geometry& g : cases) {
    Editing e(g.w, g.h, g.grid);
    Kyvo& k = e.k;
    SCOPED_TRACE(testing::Message() << g.w << "x" << g.h << " grid " << g.grid);
    EXPECT_EQ(k.Res, g.res);
    EXPECT_EQ((std::array{k.xs, k.xe, k.ys, k.ye}), (std::array{g.xs, g.xe, g.ys, g.ye}));
    EXPECT_EQ((std::array{k.sxs, k.sys, k.sxe, k.sye}), (std::array{g.sxs, g.sys, g.sxe, g.sye}));
    k.Gjempeker();
    const uint8_t W = k.White, B = k.Black;
    ASSERT_NE(W, B);
    // Inner and outer frame with one black pixel between; the image box frame likewise.
    for (int y : {int{g.ys}, (g.ys + g.ye) / 2, int{g.ye}}) {
      EXPECT_EQ(e.Px(g.xs, y), W);
      EXPECT_EQ(e.Px(g.xe, y), W);
      EXPECT_EQ(e.Px(g.xe + 1, y), B);
      EXPECT_EQ(e.Px(g.xe + 2, y), W);
    }
    EXPECT_EQ(e.Px(g.xs - 1, g.ys), B);
    EXPECT_EQ(e.Px(g.xs - 2, g.ys - 2), W);
    EXPECT_EQ(e.Px(g.sxs - 2, g.sys), W);
    EXPECT_EQ(e.Px(g.sxe + 2, g.sye + 2), W);
    for (int d : {1, 3}) {
      EXPECT_EQ(e.Px(g.sxs - d, g.sys), B);
      EXPECT_EQ(e.Px(g.sxe + d, g.sye), B);
    }
    EXPECT_EQ(e.Px(491, 22), k.BackGnd);
    EXPECT_EQ(e.Px(637, 97), k.BackGnd);
    // Grid dots on every crossing of the grid lines; none without the grid.
    int dots = 0;
    for (int x = g.xs + 1; x < g.xe; x++)
      for (int y = g.ys + 1; y < g.ye; y++) dots += e.Px(x, y) == W;
    EXPECT_EQ(dots, g.grid ? (g.w + 1) * (g.h + 1) : 0);
    if (g.grid) {
      EXPECT_EQ(e.Px(g.xs + 1 + g.res * g.w, g.ys + 1 + g.res * g.h), W);
    }
  }
}

// Every pixel between the inner frames: the ring, the grid lines and the cells.
TEST(Canvas, DrawIconPaintsEveryCellFromTheBox) {
  for (bool grid : {false, true})
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{16, 16}, {6, 4}}) {
      Editing e(w, h, grid);
      Kyvo& k = e.k;
      auto colour = [](int c, int r) { return static_cast<uint8_t>(40 + 7 * c + 3 * r); };
      for (int c = 0; c < w; c++)
        for (int r = 0; r < h; r++) k.PutPixel(k.sxs + c, k.sys + r, colour(c, r));
      // The pointer rests on the view: its pixels must not survive the repaint.
      k.Gjempeker();
      e.s.m.mouse.MoveToPixel(k.xs + 5, k.ys + 5);
      k.Vispeker(k.White);
      k.DrawIcon();
      k.Gjempeker();
      const int R = k.Res;
      for (int y = k.ys + 1; y < k.ye; y++)
        for (int x = k.xs + 1; x < k.xe; x++) {
          uint8_t want;
          const int dx = x - k.xs - 1, dy = y - k.ys - 1;
          if (grid && (dx % R == 0 || dy % R == 0))
            want = dx % R == 0 && dy % R == 0 ? k.White : k.Black;
          else if (!grid && (x == k.xs + 1 || x == k.xe - 1 || y == k.ys + 1 || y == k.ye - 1))
            want = k.Black;
          else
            want = colour((x - k.xs - 2) / R, (y - k.ys - 2) / R);
          ASSERT_EQ(e.Px(x, y), want)
              << w << "x" << h << " grid " << grid << " at " << x << "," << y;
        }
    }
}

struct ZoomCase {
  uint16_t w, h;
  uint8_t from;
  char op;  // I in, O out, X max, N min, R resize
  uint8_t to;
};

TEST(Canvas, ZoomSteps) {
  const ZoomCase cases[] = {
      {30, 30, 10, 'I', 10}, {30, 30, 10, 'X', 11}, {30, 30, 10, 'R', 11}, {32, 32, 9, 'I', 10},
      {32, 32, 10, 'I', 10}, {32, 32, 10, 'X', 10}, {16, 16, 19, 'I', 20}, {16, 16, 20, 'I', 20},
      {16, 16, 10, 'R', 10}, {16, 16, 10, 'X', 20}, {64, 32, 10, 'R', 5},  {8, 64, 3, 'O', 2},
      {8, 64, 2, 'O', 2},    {16, 16, 10, 'N', 2},  {16, 16, 3, 'O', 2},
  };
  for (const ZoomCase& z : cases) {
    Editing e(z.w, z.h);
    Kyvo& k = e.k;
    k.Res = z.from;
    k.DrawBorders();
    switch (z.op) {
      case 'I':
        k.ZoomIn();
        break;
      case 'O':
        k.ZoomOut();
        break;
      case 'X':
        k.ZoomMax();
        break;
      case 'N':
        k.ZoomMin();
        break;
      case 'R':
        k.Resize();
        break;
    }
    EXPECT_EQ(k.Res, z.to) << z.w << "x" << z.h << " at " << int(z.from) << " " << z.op;
  }
}

// A refused step neither saves nor redraws; an accepted one keeps the unsaved edits.
TEST(Canvas, RefusedZoomDoesNothingAcceptedZoomKeepsTheObject) {
  for (auto [res, op] : {std::pair<uint8_t, char>{10, 'I'}, {2, 'O'}}) {
    Editing e(30, 30);
    Kyvo& k = e.k;
    k.Res = res;
    k.DrawBorders();
    k.PutPixel(k.sxs + 3, k.sys + 4, 77);
    const auto screen = e.s.m.screen;
    const ImageBlock saved = k.Current->Iconpeker;
    op == 'I' ? k.ZoomIn() : k.ZoomOut();
    EXPECT_EQ(k.Res, res);
    EXPECT_TRUE(e.s.m.screen == screen) << op;
    EXPECT_EQ(k.Current->Iconpeker, saved) << op;
  }
  Editing e(30, 30);
  Kyvo& k = e.k;
  k.PutPixel(k.sxs + 3, k.sys + 4, 77);
  k.ZoomOut();
  EXPECT_EQ(k.Res, 10);
  EXPECT_EQ(k.Current->Iconpeker[4 + 4 * 30 + 3], 77);
  EXPECT_EQ(e.Px(k.sxs + 3, k.sys + 4), 77);
  EXPECT_EQ(e.Px(k.xs + 2 + 3 * 10, k.ys + 2 + 4 * 10), 77);
}

// Zooming and the grid switch redraw the whole canvas; the pointer resting on the image box
// (keys work wherever it is) must not end up in the object or leave the blank box in it.
TEST(Canvas, RedrawWithThePointerOnTheBoxKeepsTheObject) {
  const struct {
    const char* name;
    std::function<void(Editing&)> redraw;
  } redraws[] = {
      {"zoom in", [](Editing& e) { e.k.ZoomIn(); }},
      {"zoom out", [](Editing& e) { e.k.ZoomOut(); }},
      {"max", [](Editing& e) { e.k.ZoomMax(); }},
      {"min", [](Editing& e) { e.k.ZoomMin(); }},
      {"grid button", [](Editing& e) { e.k.GridCommand(); }},
      {"keys PgUp PgDn G",
       [](Editing& e) {
         EXPECT_TRUE(e.Do("key PgUp\nkey PgDn\nkey g\nkey Esc\nkey y", [&] { e.k.Editor(); }));
       }},
  };
  for (const auto& t : redraws) {
    Editing e;
    e.k.Res = 5;
    e.k.DrawBorders();
    test::SetBox(e.k, test::Pattern);
    e.k.Gjempeker();
    e.s.m.mouse.MoveToPixel(e.k.sxs + 2, e.k.sys + 2);
    e.k.Vispeker(e.k.White);
    t.redraw(e);
    e.k.SaveCurrent(e.k.Current);
    const test::Picture got = test::Pixels(e.k.Current->Iconpeker),
                        want = test::Drawn(16, 16, test::Pattern);
    EXPECT_EQ(got, want) << t.name << ": " << test::FirstDifference(got, want, 16);
    e.k.Gjempeker();
    EXPECT_TRUE(test::ViewShowsObject(e.k)) << t.name;
  }
}

// Objects from files written elsewhere: odd, tiny or far too large sizes.
TEST(Canvas, ForeignSizesKeepAUsableZoom) {
  struct Case {
    uint16_t w, h;
    uint8_t resize, max, min;
  };
  const Case cases[] = {
      {400, 400, 1, 1, 1}, {200, 100, 1, 1, 1}, {7, 5, 10, 47, 2}, {1, 1, 10, 255, 2}};
  for (const Case& c : cases) {
    Editing e;
    Kyvo& k = e.k;
    k.Current->Iconpeker = NewBlock(c.w, c.h, 33);
    k.Resize();
    EXPECT_EQ(k.Res, c.resize) << c.w;
    EXPECT_EQ(k.BoxWidth, c.w);
    k.ZoomMax();
    EXPECT_EQ(k.Res, c.max) << c.w;
    k.ZoomIn();
    EXPECT_EQ(k.Res, c.max) << c.w;
    k.ZoomMin();
    EXPECT_EQ(k.Res, c.min) << c.w;
    k.ZoomOut();
    EXPECT_EQ(k.Res, c.min) << c.w;
  }
  // An odd-sized object is shown and saved whole.
  Editing e;
  Kyvo& k = e.k;
  ImageBlock odd = NewBlock(7, 5);
  for (size_t i = 4; i < odd.size() - 2; i++) odd[i] = static_cast<uint8_t>(i);
  k.Current->Iconpeker = odd;
  k.Current->Size = static_cast<uint16_t>(odd.size());
  k.Resize();
  k.ShowIcon(k.Current);
  EXPECT_EQ(k.sxe - k.sxs + 1, 7);
  EXPECT_EQ(k.sye - k.sys + 1, 5);
  k.SaveCurrent(k.Current);
  EXPECT_EQ(k.Current->Iconpeker, odd);
}

// At a span of exactly 330 the outer frame stands in column 487, beside the canvas area; a
// later, smaller view must not leave that line behind.
TEST(Canvas, FullSpanFrameLeavesNoLineBesideTheCanvas) {
  const struct {
    uint16_t w, h;
    std::function<void(Kyvo&)> widen;
  } cases[] = {
      {30, 30, [](Kyvo&) {}},  // the size fit gives 11
      {2, 2, [](Kyvo& k) { k.ZoomMax(); }},
      {22, 10, [](Kyvo& k) { k.ZoomMax(); }},
  };
  for (const auto& c : cases) {
    Editing e(c.w, c.h);
    Kyvo& k = e.k;
    c.widen(k);
    ASSERT_EQ(k.Res * std::max(c.w, c.h), 330) << c.w;
    k.Gjempeker();
    ASSERT_EQ(e.Px(487, k.ys), k.White) << c.w;
    k.ZoomOut();
    k.Gjempeker();
    // Column 488 is the same gap, which nothing draws on.
    for (int y = 20; y <= 360; y++) ASSERT_EQ(e.Px(487, y), e.Px(488, y)) << c.w << " row " << y;
  }
}

}  // namespace
}  // namespace kyvo
