// Colour matching, the grey scheme and the fades.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/script/script_machine.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

VGAPaletteType Filled(Farger f) {
  VGAPaletteType p;
  p.fill(f);
  return p;
}

TEST(FinnFarge, FirstExactMatchAndLowestIndexOnTies) {
  VGAPaletteType p = Filled({63, 0, 0});
  // A chained assignment puts the same colour at 5 and 9, so an exact match that occurs twice must
  // give the lower index.
  p[9] = p[5] = {20, 40, 60};
  EXPECT_EQ(Grafikk::FinnFarge(20, 40, 60, p), 5);

  p = Filled({63, 63, 63});
  p[7] = {11, 11, 10};
  p[3] = {10, 11, 9};  // distance 2 as well, lower index
  EXPECT_EQ(Grafikk::FinnFarge(10, 10, 10, p), 3);

  // All 256 entries tie at distance 3 * 63 = 189, the largest that six-bit levels can give and
  // still below 256, so index 0 wins.
  EXPECT_EQ(Grafikk::FinnFarge(63, 63, 63, Filled({0, 0, 0})), 0);
}

// Without the wraps the distances would be 200 and 300, and index 0 at 60 would win both times.
TEST(FinnFarge, LevelsAboveSixtyThreeFollowTheEightBitRule) {
  // 200 against 0 wraps to -56: distance 56, nearer than 60 against 0.
  VGAPaletteType p = Filled({60, 0, 0});
  p[4] = {200, 0, 0};
  EXPECT_EQ(Grafikk::FinnFarge(0, 0, 0, p), 4);
  // The sum wraps at 256: 100 + 100 + 100 = 300 -> 44, nearer than an honest 60.
  p = Filled({60, 0, 0});
  p[9] = {100, 100, 100};
  EXPECT_EQ(Grafikk::FinnFarge(0, 0, 0, p), 9);
}

TEST(GreyScheme, InterfaceColoursComeFromThePalette) {
  ScriptMachine m;
  Grafikk g(m, {});
  // Red filler keeps the other 251 entries away from the greys, so each role has one clear match;
  // the return value is the index of medium.
  VGAPaletteType p = Filled({63, 0, 0});
  p[10] = {0, 0, 0};
  p[11] = {50, 50, 50};
  p[12] = {30, 30, 30};
  p[13] = {10, 10, 10};
  p[14] = {63, 63, 63};
  EXPECT_EQ(g.GreyScheme(p), 12);
  EXPECT_EQ(g.txtcol, 10);
  EXPECT_EQ(g.Black, 10);
  EXPECT_EQ(g.light, 11);
  EXPECT_EQ(g.medium, 12);
  EXPECT_EQ(g.dark, 13);
  EXPECT_EQ(g.White, 14);
}

// Records the DAC at every Delay, so a fade's steps can be checked.
struct FadeRecorder : ScriptMachine {
  std::vector<std::array<uint8_t, 768>> frames;
  void Delay(uint32_t ms) override {
    // The copy is taken before the wait, so each frame holds what is visible during that step.
    frames.push_back(dac);
    ScriptMachine::Delay(ms);
  }
};

TEST(Fade, SixtyFourVisibleSteps) {
  FadeRecorder m;
  Grafikk g(m, {});
  VGAPaletteType p = Filled({0, 0, 0});
  p[1] = {63, 32, 1};
  g.FadeIn(4, p);
  ASSERT_EQ(m.frames.size(), 64u);
  for (int k = 1; k <= 64; k++) {
    // Frame k - 1 belongs to step k. A level climbs by one per step and stops at its target: 32 is
    // reached at step 32, and step 64 repeats the full palette.
    const auto& f = m.frames[k - 1];
    EXPECT_EQ(f[3], std::min(k, 63));
    EXPECT_EQ(f[4], std::min(k, 32));
    EXPECT_EQ(f[5], 1);
  }
  // 64 steps of 4 ms each.
  EXPECT_EQ(m.clock, 256u);
  EXPECT_EQ(0, std::memcmp(m.dac.data(), p.data(), 768));

  m.frames.clear();
  g.FadeOut(4, p);
  ASSERT_EQ(m.frames.size(), 64u);
  EXPECT_EQ(m.frames[0][3], 62);
  EXPECT_EQ(m.frames[61][3], 1);
  EXPECT_EQ(m.frames[62][3], 0);
  for (uint8_t v : m.frames[63]) EXPECT_EQ(v, 0);
}

TEST(Dac, KeepsTheLowSixBits) {
  ScriptMachine m;
  Grafikk g(m, {});
  // 69 is 64 + 5, so masking with 63 leaves 5, and 255 becomes 63.
  VGAPaletteType p = Filled({64 + 5, 255, 63});
  g.VGASetAllPalette(p);
  EXPECT_EQ(m.dac[0], 5);
  EXPECT_EQ(m.dac[1], 63);
  EXPECT_EQ(m.dac[2], 63);
}

}  // namespace
}  // namespace kyvo
