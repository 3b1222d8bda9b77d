// Reads the screen back: text by matching character cells against the font, and the
// screens that a script's dump steps wrote.
#pragma once
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/graph.h"

namespace kyvo::test {

// The n characters drawn in colour c whose cells (8 x 8 pixels times scale) start at (x, y);
// '?' for a cell that matches no glyph.
inline std::string ReadText(const uint8_t* screen, int x, int y, int n, uint8_t c, int scale = 1) {
  auto at = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < ScreenW && py < ScreenH && screen[py * ScreenW + px] == c;
  };
  std::string s;
  for (int i = 0; i < n; i++) {
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; r++)
      for (int col = 0; col < 8; col++)
        if (at(x + (8 * i + col) * scale, y + r * scale))
          rows[r] |= static_cast<uint8_t>(0x80 >> col);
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

inline std::string ReadText(const Machine& m, int x, int y, int n, uint8_t c, int scale = 1) {
  return ReadText(m.screen.data(), x, y, n, c, scale);
}

// The n characters in colour c of a three-line message box's middle line, centred on the screen.
inline std::string MessageLine(const uint8_t* screen, int n, uint8_t c) {
  return ReadText(screen, ScreenW / 2 - 4 * n, 227, n, c);
}
inline std::string MessageLine(const Machine& m, int n, uint8_t c) {
  return MessageLine(m.screen.data(), n, c);
}

// The 640 x 480 colour indices of a dump file (after its 768 palette bytes).
inline std::vector<uint8_t> ReadDump(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
  if (bytes.size() != 768u + ScreenW * ScreenH) return std::vector<uint8_t>(ScreenW * ScreenH, 0);
  return std::vector<uint8_t>(bytes.begin() + 768, bytes.end());
}

}  // namespace kyvo::test
