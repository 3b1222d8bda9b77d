// A picture's own colours as a palette: exact, in the order of first use, around the clear
// index; reduced, and the nearest entry found; dithered; and the error measured.
#include <gtest/gtest.h>

#include <set>

#include "bytes.h"
#include "formats/picture.h"
#include "formats/quantize.h"
#include "formats/reduce.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

constexpr Rgba8 Clear{9, 9, 9, 0};
Rgba8 Of(uint8_t r, uint8_t g, uint8_t b) {
  return {static_cast<uint8_t>(r << 2), static_cast<uint8_t>(g << 2), static_cast<uint8_t>(b << 2)};
}
Farger Levels(const Rgba8& p) {
  return {static_cast<uint8_t>(p.r >> 2), static_cast<uint8_t>(p.g >> 2),
          static_cast<uint8_t>(p.b >> 2)};
}
int Distance(const Rgba8& p, const Farger& e) {
  const Farger c = Levels(p);
  return std::abs(c.RgbRed - e.RgbRed) + std::abs(c.RgbGreen - e.RgbGreen) +
         std::abs(c.RgbBlue - e.RgbBlue);
}

// w x h pixels of many colours: a smooth field with a few far ones in it.
std::vector<Rgba8> Field(int w, int h) {
  std::vector<Rgba8> px;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      px.push_back(x % 17 == 5 && y % 13 == 3
                       ? Of(63, static_cast<uint8_t>(y % 64), 63)
                       : Of(static_cast<uint8_t>(x * 63 / w), static_cast<uint8_t>(y * 63 / h),
                            static_cast<uint8_t>((x + y) % 24)));
  return px;
}

TEST(OwnPalette, FewColoursAreKeptInTheOrderOfFirstUseAroundTheClearIndex) {
  const Rgba8 a = Of(10, 20, 30), b = Of(63, 0, 1), c = Of(0, 0, 0);
  const Rgba8 a2{static_cast<uint8_t>(a.r + 3), a.g, static_cast<uint8_t>(a.b + 1), 200};
  const std::vector<Rgba8> px{a, b, Clear, c, a2, b};  // a2 is a after the 6-bit rule
  const struct {
    int clear;
    std::vector<uint8_t> index;
    int used;
  } cases[] = {
      {0, {1, 2, 0, 3, 1, 2}, 4},
      {2, {0, 1, 2, 3, 0, 1}, 4},
      {200, {0, 1, 200, 2, 0, 1}, 4},
      {-1, {0, 1, 2, 3, 0, 1}, 4},  // alpha not looked at: the clear pixel is a colour
  };
  for (const auto& k : cases) {
    const OwnColours own = OwnPalette(px, 3, 256, k.clear, false);
    EXPECT_EQ(own.index, k.index) << k.clear;
    EXPECT_EQ(own.used, k.used);
    EXPECT_EQ(own.colours, 4);
    EXPECT_EQ(own.Merged(), 0);
    for (size_t i = 0; i < px.size(); i++)
      if (k.clear < 0 || px[i].a >= 128) {
        EXPECT_EQ(own.pal[own.index[i]], Levels(px[i]));
      }
    if (k.clear >= 0) {
      EXPECT_EQ(own.pal[k.clear], (Farger{0, 0, 0}));
    }
  }
  // Without a clear pixel the clear index is not kept free.
  EXPECT_EQ(OwnPalette({a, b}, 2, 256, 0, false).index, (std::vector<uint8_t>{0, 1}));
}

TEST(OwnPalette, ManyColoursAreReducedAndEachPixelTakesTheNearestEntry) {
  const std::vector<Rgba8> px = [] {
    std::vector<Rgba8> p = Field(96, 64);
    for (size_t i = 0; i < p.size(); i += 29) p[i] = Clear;
    return p;
  }();
  std::set<uint32_t> distinct;
  for (const Rgba8& p : px)
    if (p.a >= 128) distinct.insert(uint32_t{p.r} << 16 | p.g << 8 | p.b);
  for (int n : {256, 16, 2}) {
    const OwnColours own = OwnPalette(px, 96, n, 7, false);
    EXPECT_EQ(own.colours, static_cast<int>(distinct.size()) + 1);
    // The reduction makes n entries; one that is no pixel's nearest is left out.
    EXPECT_LE(own.used, n) << n;
    EXPECT_GE(own.used, n * 9 / 10) << n;
    EXPECT_EQ(own.Merged(), own.colours - own.used);
    std::vector<bool> seen(256);
    int next = 0, largest = 0;
    for (size_t i = 0; i < px.size(); i++) {
      const uint8_t e = own.index[i];
      if (px[i].a < 128) {
        ASSERT_EQ(e, 7);
        continue;
      }
      ASSERT_NE(e, 7) << n;
      if (!seen[e]) {  // numbered as first used, past the clear index
        ASSERT_EQ(e, next == 7 ? ++next : next) << n;
        seen[e] = true, next++;
      }
      const int d = Distance(px[i], own.pal[e]);
      for (int j = 0; j < next; j++)
        if (j != 7) {
          ASSERT_LE(d, Distance(px[i], own.pal[j])) << n << " pixel " << i;
        }
      largest = std::max(largest, d);
    }
    EXPECT_EQ(own.error.largest, largest);
    EXPECT_GT(own.error.Mean(), 0);
  }
  // The few far colours keep entries of their own.
  const OwnColours own = OwnPalette(px, 96, 256, 7, false);
  for (size_t i = 0; i < px.size(); i++)
    if (px[i].r == 252 && px[i].b == 252) {
      ASSERT_EQ(own.pal[own.index[i]], Levels(px[i])) << i;
    }
  EXPECT_EQ(OwnPalette(px, 96, 256, 7, false).index, own.index);  // the same every time
}

TEST(OwnPalette, TwoClustersReducedToTwoColoursGiveTheirMedians) {
  // Skewed clusters, where each level's median is nearer most pixels than the mean is.
  const Rgba8 reds[] = {Of(50, 0, 0), Of(50, 0, 0), Of(50, 0, 0), Of(50, 0, 0), Of(50, 0, 0),
                        Of(50, 0, 0), Of(51, 0, 0), Of(52, 4, 0), Of(60, 4, 0), Of(63, 4, 0)};
  const Rgba8 blues[] = {Of(0, 0, 20), Of(0, 0, 20), Of(0, 0, 20), Of(0, 0, 21), Of(0, 0, 21),
                         Of(0, 0, 21), Of(0, 0, 21), Of(0, 0, 40), Of(0, 0, 40), Of(0, 0, 40)};
  std::vector<Rgba8> px;
  for (int i = 0; i < 10; i++) px.push_back(reds[i]), px.push_back(blues[i]);
  const OwnColours own = OwnPalette(px, 20, 2, -1, false);
  EXPECT_EQ(own.pal[0], (Farger{50, 0, 0}));  // the means are 53, 1, 0
  EXPECT_EQ(own.pal[1], (Farger{0, 0, 21}));  // and 0, 0, 26
  EXPECT_EQ(own.error.total, 38 + 60);
  EXPECT_EQ(own.error.largest, 19);
}

TEST(OwnPalette, ReductionsOfAFieldStayWithinTheirErrors) {
  // The totals that this reduction reached (median cut with means had 25315, 31488, 119711
  // and 138259): a change that makes one larger is a step back.
  const std::vector<Rgba8> px = Field(96, 64);
  const struct {
    int colours;
    bool dither;
    int64_t total;
  } cases[] = {{256, false, 20822}, {256, true, 24079}, {16, false, 82170}, {16, true, 97180}};
  for (const auto& k : cases) {
    const OwnColours own = OwnPalette(px, 96, k.colours, -1, k.dither);
    EXPECT_LE(own.error.total, k.total) << k.colours << " " << k.dither;
    const OwnColours again = OwnPalette(px, 96, k.colours, -1, k.dither);
    EXPECT_EQ(again.index, own.index);
    EXPECT_EQ(again.pal, own.pal);
  }
}

TEST(EntrySearch, FindsWhatALookAtEveryEntryFinds) {
  // Entries with equal sums and repeated colours, where the first of equals must win.
  auto made = [](size_t n, uint32_t seed) {
    std::vector<Farger> e;
    for (size_t i = 0; i < n; i++) {
      seed = seed * 1103515245 + 12345;
      e.push_back({static_cast<uint8_t>(seed >> 8 & 63), static_cast<uint8_t>(seed >> 16 & 63),
                   static_cast<uint8_t>(seed >> 24 & 63)});
      if (i % 7 == 3) e.push_back(e[i / 2]);
    }
    return e;
  };
  const std::vector<Farger> sets[] = {made(220, 1),
                                      made(14, 2),
                                      {{5, 5, 5}},
                                      {{0, 0, 9}, {9, 0, 0}, {0, 9, 0}, {3, 3, 3}},
                                      {{63, 63, 63}, {0, 0, 0}}};
  for (const auto& entries : sets) {
    const EntrySearch search(entries);
    for (uint32_t key = 0; key < Colours6; key += 5) {
      size_t best = 0;
      for (size_t i = 1; i < entries.size(); i++)
        if (Distance(key, entries[i]) < Distance(key, entries[best])) best = i;
      ASSERT_EQ(search.Nearest(key), static_cast<int>(best)) << key << " of " << entries.size();
    }
  }
}

TEST(Dither, ErrorsAreCarriedSoThatAreasKeepTheirMeanColour) {
  // A flat grey between black and white entries: about a third of the pixels white.
  VGAPaletteType pal{};
  pal[1] = {63, 63, 63};
  std::vector<Rgba8> px(32 * 32, Of(21, 21, 21));
  px[5] = Clear;
  const std::vector<uint8_t> got = DitherToPalette(px, 32, pal, 9);
  EXPECT_EQ(got[5], 9);
  int white = 0;
  for (size_t i = 0; i < got.size(); i++) {
    if (i == 5) continue;
    ASSERT_TRUE(got[i] == 0 || got[i] == 1) << i;
    white += got[i];
  }
  EXPECT_NEAR(white, 1023 / 3, 10);
  // Without dither every pixel takes black.
  Picture p;
  p.width = 32, p.height = 32, p.rgba = px;
  std::vector<uint8_t> black(got.size(), 0);
  black[5] = 9;
  EXPECT_EQ(MapToPalette(p, pal, 9), black);
  // A palette of the picture's own, reduced to 8 entries.
  const std::vector<Rgba8> ramp = Field(64, 64);
  const OwnColours plain = OwnPalette(ramp, 64, 8, -1, false);
  const OwnColours dithered = OwnPalette(ramp, 64, 8, -1, true);
  EXPECT_NE(plain.index, dithered.index);
  // Dithering keeps the mean colour of an area closer.
  auto areaError = [&](const OwnColours& o) {
    int64_t total = 0;
    for (int a = 0; a < 64; a++) {
      int64_t sum[3] = {};
      for (int y = a / 8 * 8; y < a / 8 * 8 + 8; y++)
        for (int x = a % 8 * 8; x < a % 8 * 8 + 8; x++) {
          const Farger want = Levels(ramp[y * 64 + x]), got = o.pal[o.index[y * 64 + x]];
          sum[0] += got.RgbRed - want.RgbRed, sum[1] += got.RgbGreen - want.RgbGreen;
          sum[2] += got.RgbBlue - want.RgbBlue;
        }
      total += std::abs(sum[0]) + std::abs(sum[1]) + std::abs(sum[2]);
    }
    return total;
  };
  EXPECT_LT(areaError(dithered) * 4, areaError(plain) * 3);
}

TEST(MeasureError, TheSumOfTheLevelDifferencesOfOpaquePixels) {
  VGAPaletteType pal{};
  pal[3] = {10, 10, 10};
  const std::vector<Rgba8> px{Of(10, 12, 7), Of(10, 10, 10), Clear};
  const ColourError e = MeasureError(px, {3, 3, 3}, pal, 0);
  EXPECT_EQ(e.pixels, 2);
  EXPECT_EQ(e.largest, 5);
  EXPECT_DOUBLE_EQ(e.Mean(), 2.5);
  EXPECT_EQ(MeasureError(px, {3, 3, 3}, pal, -1).pixels, 3);  // alpha not looked at
}

}  // namespace
}  // namespace kyvo
