// Reads text back from the screen by matching character cells against the font.
#pragma once
#include <algorithm>
#include <string>

#include "gfx/graph.h"

namespace kyvo::test {

// The n characters drawn in colour c whose cells (8 x 8 pixels times scale) start at (x, y);
// '?' for a cell that matches no glyph.
inline std::string ReadText(const Machine& m, int x, int y, int n, uint8_t c, int scale = 1) {
  auto at = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < ScreenW && py < ScreenH && m.screen[py * ScreenW + px] == c;
  };
  std::string s;
  for (int i = 0; i < n; i++) {
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; r++)
      for (int col = 0; col < 8; col++)
        if (at(x + (8 * i + col) * scale, y + r * scale)) rows[r] |= static_cast<uint8_t>(0x80 >> col);
    char found = '?';
    // From the blank at 32 on, so that the blank reads as a space (control codes share it).
    for (int j = 0; j < 256; j++) {
      const int g = (j + 32) % 256;
      if (std::equal(rows, rows + 8, &Font8x8[g * 8])) {
        found = static_cast<char>(g);
        break;
      }
    }
    s += found;
  }
  return s;
}

}  // namespace kyvo::test
