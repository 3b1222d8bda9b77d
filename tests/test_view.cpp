// The window's layout, pointer mapping, scaling and title.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "machine/live/view.h"
#include "machine/script/script_machine.h"

namespace kyvo {
namespace {

struct Size {
  int w, h;
  Scaling s;
};
const Size Sizes[] = {
    {640, 480, Scaling::Whole},   {1280, 960, Scaling::Fit},  {1366, 768, Scaling::Whole},
    {1366, 768, Scaling::Fit},    {1000, 700, Scaling::Fit},  {1920, 1061, Scaling::Whole},
    {1920, 1061, Scaling::Fit},   {1920, 1080, Scaling::Fit}, {2000, 481, Scaling::Fit},
    {3840, 2160, Scaling::Whole}, {3840, 2160, Scaling::Fit},
};
std::string Name(const Size& z) {
  return std::to_string(z.w) + "x" + std::to_string(z.h) +
         (z.s == Scaling::Fit ? " fit" : " whole");
}

TEST(View, LayoutIsCentredAtTheLargestSizeThatFits) {
  struct Case {
    Size size;
    int x, y, w, h;
  };
  const Case cases[] = {
      {{1280, 960, Scaling::Whole}, 0, 0, 1280, 960},
      {{1366, 768, Scaling::Whole}, 363, 144, 640, 480},
      {{1366, 768, Scaling::Fit}, 171, 0, 1024, 768},
      {{1920, 1061, Scaling::Whole}, 320, 50, 1280, 960},
      {{1920, 1061, Scaling::Fit}, 254, 1, 1412, 1059},  // exactly 4:3
      {{1000, 700, Scaling::Fit}, 34, 0, 932, 699},
      {{600, 400, Scaling::Whole}, -20, -40, 640, 480},  // smaller: its middle shows
  };
  for (const Case& c : cases) {
    View v;
    v.Layout(c.size.w, c.size.h, c.size.s);
    EXPECT_EQ(std::vector<int>({v.x, v.y, v.w, v.h}), std::vector<int>({c.x, c.y, c.w, c.h}))
        << Name(c.size);
    EXPECT_EQ(v.colFirst, std::max(0, c.x));
    EXPECT_EQ(v.colEnd, std::min(c.size.w, c.x + c.w));
  }
}

// The drawn pointer sits under the desktop's: the middle of a pixel's area maps back to it,
// every pixel has one, and points beside the picture give its edges.
TEST(View, EveryScreenPixelIsReachableAndMapsBack) {
  for (const Size& z : Sizes) {
    View v;
    v.Layout(z.w, z.h, z.s);
    for (int px = 0; px < ScreenW; px++) {
      const int wx = v.WindowX(px);
      ASSERT_EQ(v.ScreenX(wx), px) << Name(z) << " column " << px;
      ASSERT_TRUE(wx >= 0 && wx < z.w) << Name(z) << " column " << px;
    }
    for (int py = 0; py < ScreenH; py++) {
      const int wy = v.WindowY(py);
      ASSERT_EQ(v.ScreenY(wy), py) << Name(z) << " row " << py;
      ASSERT_TRUE(wy >= 0 && wy < z.h) << Name(z) << " row " << py;
    }
    EXPECT_EQ(v.ScreenX(0), 0) << Name(z);
    EXPECT_EQ(v.ScreenY(0), 0) << Name(z);
    EXPECT_EQ(v.ScreenX(z.w - 1), ScreenW - 1) << Name(z);
    EXPECT_EQ(v.ScreenY(z.h - 1), ScreenH - 1) << Name(z);
  }
}

// Sharp: whole factors never blend; fit blends at most one window pixel at an edge between
// screen pixels, whatever the factor, and every screen pixel outweighs its neighbour somewhere
// (none is dropped).
TEST(View, FitBlendsOnlyAtEdgesAndDropsNoPixel) {
  for (const Size& z : Sizes) {
    View v;
    v.Layout(z.w, z.h, z.s);
    for (const auto* taps : {&v.ColumnTaps(), &v.RowTaps()}) {
      const int n = taps == &v.ColumnTaps() ? ScreenW : ScreenH;
      std::vector<bool> shown(n);
      std::vector<int> blends(n);  // window pixels mixing pixel i and i + 1
      for (const View::Tap& t : *taps) {
        ASSERT_TRUE(z.s == Scaling::Fit || t.weight == 0) << Name(z);
        blends[t.at] += t.weight > 0;
        ASSERT_LE(blends[t.at], 1) << Name(z) << " edge after " << t.at;
        shown[t.weight <= 128 ? t.at : t.at + 1] = true;
        ASSERT_LT(t.at + (t.weight > 0), n) << Name(z);
      }
      for (int i = 0; i < n; i++) ASSERT_TRUE(shown[i]) << Name(z) << " pixel " << i;
    }
  }
}

struct Screen {
  std::vector<uint8_t> px = std::vector<uint8_t>(ScreenW * ScreenH);
  std::array<uint32_t, 256> rgb{};
  explicit Screen(unsigned seed) {
    std::mt19937 r(seed);
    for (uint8_t& p : px) p = static_cast<uint8_t>(r());
    for (uint32_t& c : rgb) c = 0xFF000000u | (r() & 0xFFFFFFu);
  }
};

std::vector<uint32_t> Draw(View& v, const Screen& s) {
  std::vector<uint32_t> img(static_cast<size_t>(v.winW) * v.winH);
  v.Forget();
  for (int r = std::max(0, v.y); r < std::min(v.winH, v.y + v.h); r++)
    v.RowInto(r, s.px.data(), s.rgb, &img[r * v.winW + v.colFirst]);
  return img;
}

// The same scaling worked out in floating point: each screen pixel k x k, k the next whole
// factor up, then linear filtering with pixel centres at half steps, the edges held.
TEST(View, FitMatchesNearestThenLinearFiltering) {
  const Size sizes[] = {{1024, 768, Scaling::Fit}, {1440, 1080, Scaling::Fit}};
  const Screen s(7);
  for (const Size& z : sizes) {
    View v;
    v.Layout(z.w, z.h, z.s);
    const std::vector<uint32_t> img = Draw(v, s);
    const int k = (v.w + ScreenW - 1) / ScreenW;
    auto sample = [&](int i, int size, int n, int& a, double& f) {
      const double u = std::clamp((i + 0.5) * n * k / size - 0.5, 0.0, n * k - 1.0);
      const int j = static_cast<int>(u);
      a = j / k;
      const int b = std::min(j + 1, n * k - 1) / k;
      f = b == a ? 0 : u - j;
    };
    int worst = 0;
    for (int r = 0; r < v.h; r++) {
      int ay;
      double fy;
      sample(r, v.h, ScreenH, ay, fy);
      for (int c = 0; c < v.w; c++) {
        int ax;
        double fx;
        sample(c, v.w, ScreenW, ax, fx);
        const uint32_t got = img[(v.y + r) * v.winW + v.x + c];
        for (int shift : {0, 8, 16}) {
          auto ch = [&](int x, int y) {
            return static_cast<double>(s.rgb[s.px[y * ScreenW + x]] >> shift & 0xFF);
          };
          const int x1 = std::min(ax + 1, ScreenW - 1), y1 = std::min(ay + 1, ScreenH - 1);
          const double want = (ch(ax, ay) * (1 - fx) + ch(x1, ay) * fx) * (1 - fy) +
                              (ch(ax, y1) * (1 - fx) + ch(x1, y1) * fx) * fy;
          worst = std::max(worst, static_cast<int>(std::abs((got >> shift & 0xFF) - want) + 0.5));
        }
      }
    }
    EXPECT_LE(worst, 2) << Name(z);
  }
}

// A present redraws only the window rows that show the changed screen rows: with them
// redrawn on the old picture (by Row), it equals the new one drawn whole (by RowInto).
TEST(View, RedrawingTheRowsShowingAChangeGivesTheWholePicture) {
  const Size sizes[] = {
      {1366, 768, Scaling::Fit}, {1920, 1061, Scaling::Fit}, {1920, 1061, Scaling::Whole}};
  const std::pair<int, int> changes[] = {{0, 0}, {100, 100}, {200, 260}, {479, 479}};
  for (const Size& z : sizes) {
    for (const auto& [y0, y1] : changes) {
      View v;
      v.Layout(z.w, z.h, z.s);
      const Screen before(1);
      Screen after(1);
      for (int y = y0; y <= y1; y++)
        for (int x = 0; x < ScreenW; x++) after.px[y * ScreenW + x] ^= 0x5A;
      std::vector<uint32_t> img = Draw(v, before);
      const auto [r0, r1] = v.RowsShowing(y0, y1);
      v.Forget();
      for (int r = r0; r <= r1; r++) {
        const uint32_t* row = v.Row(r, after.px.data(), after.rgb);
        std::copy(row, row + (v.colEnd - v.colFirst), img.begin() + r * v.winW + v.colFirst);
      }
      EXPECT_TRUE(img == Draw(v, after)) << Name(z) << " rows " << y0 << ".." << y1;
    }
  }
}

// The title names the last file saved or loaded, and says whether the objects differ from it.
TEST(Window, TitleShowsTheDocumentAndWhetherItIsModified) {
  struct Case {
    const char* document;
    bool modified;
    const char* title;
  };
  const Case cases[] = {
      {"", false, "KYVO"},
      {"", true, "KYVO *"},
      {"/home/ann/games/WALKER.KYV", false, "KYVO - WALKER.KYV"},
      {"/home/ann/games/WALKER.KYV", true, "KYVO - WALKER.KYV *"},
      {"/A.KYV", false, "KYVO - A.KYV"},
      {"/tmp/two\nlines.kyv", false, "KYVO - two?lines.kyv"},
  };
  struct Titled : ScriptMachine {
    int changes = 0;
    void DocumentChanged() override { changes++; }
  };
  for (const Case& c : cases) {
    Titled m;
    m.SetDocument(c.document, c.modified);
    EXPECT_EQ(m.Title(), c.title) << c.document;
    m.SetDocument(c.document, c.modified);  // the same again: no new title to set
    EXPECT_EQ(m.changes, c.document[0] || c.modified ? 1 : 0) << c.document;
  }
}

}  // namespace
}  // namespace kyvo
