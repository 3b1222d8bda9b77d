#include "formats/colour.h"

namespace kyvo {

VGAPaletteType BuiltInPalette() {
  static constexpr uint8_t first16[16][3] = {{0, 0, 0},  {63, 63, 63}, {0, 63, 0},  {0, 63, 63},
                                             {63, 0, 0}, {63, 0, 63},  {63, 63, 0}, {0, 0, 63},
                                             {0, 0, 0},  {63, 63, 63}, {0, 31, 0},  {0, 31, 31},
                                             {31, 0, 0}, {31, 0, 31},  {31, 31, 0}, {0, 0, 31}};
  // From 32 on, seven ramps of 32 entries: red, green, blue, yellow, magenta, cyan, grey.
  static constexpr uint8_t ramps[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                          {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  VGAPaletteType pal{};
  for (int i = 0; i < 256; i++) {
    uint8_t r = 0, g = 0, b = 0;
    if (i < 16) {
      r = first16[i][0], g = first16[i][1], b = first16[i][2];
    } else if (i >= 32) {
      uint8_t v = static_cast<uint8_t>(2 * (i % 32));
      const uint8_t* k = ramps[i / 32 - 1];
      r = k[0] * v, g = k[1] * v, b = k[2] * v;
    }
    pal[i] = {r, g, b};
  }
  return pal;
}

// Nearest entry by the sum of absolute differences, all in 8-bit arithmetic: each difference
// wraps to a signed byte, the sum wraps at 256; the first exact match wins, ties go low.
uint8_t FinnFarge(uint8_t R, uint8_t G, uint8_t B, const VGAPaletteType& Fra) {
  auto mag = [](uint8_t a, uint8_t b) {
    int d = static_cast<int8_t>(static_cast<uint8_t>(a - b));
    return d < 0 ? -d : d;
  };
  uint8_t best = 255, bestIndex = 0;
  for (int i = 0; i < 256; i++) {
    const Farger& e = Fra[i];
    uint8_t dist = static_cast<uint8_t>(mag(e.RgbRed, R) + mag(e.RgbGreen, G) + mag(e.RgbBlue, B));
    if (dist == 0) return static_cast<uint8_t>(i);
    if (dist < best) {
      best = dist;
      bestIndex = static_cast<uint8_t>(i);
    }
  }
  return bestIndex;
}

}  // namespace kyvo
