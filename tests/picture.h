// The current object's pixels as a picture, for the tool tests: read from and written to the
// image box, row by row.
#pragma once
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editing.h"
#include "editor/tools.h"

namespace kyvo::test {

using Picture = std::vector<uint8_t>;
using Cells = std::vector<Cell>;

inline std::string Show(const Cells& cells) {
  std::string s;
  for (Cell p : cells) s += "(" + std::to_string(p.c) + "," + std::to_string(p.r) + ")";
  return s;
}

inline Picture Box(const Kyvo& k) {
  Picture p;
  for (int r = 0; r < k.BoxHeight; r++)
    for (int c = 0; c < k.BoxWidth; c++) p.push_back(k.GetPixel(k.sxs + c, k.sys + r));
  return p;
}

// The image box as a screen dump (768 bytes of palette, then the screen) shows it.
inline Picture DumpedBox(const std::string& file, const Kyvo& k) {
  std::ifstream f(file, std::ios::binary);
  const std::vector<uint8_t> dump(std::istreambuf_iterator<char>(f), {});
  Picture p;
  if (dump.size() != 768u + ScreenW * ScreenH) return p;
  for (int r = 0; r < k.BoxHeight; r++)
    for (int c = 0; c < k.BoxWidth; c++) p.push_back(dump[768 + (k.sys + r) * ScreenW + k.sxs + c]);
  return p;
}

inline Picture Pixels(const ImageBlock& b) {
  return Picture(b.begin() + 4, b.begin() + 4 + BlockWidth(b) * BlockHeight(b));
}

inline Picture Drawn(int w, int h, const std::function<uint8_t(int, int)>& f) {
  Picture p;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) p.push_back(f(c, r));
  return p;
}

// Paints every pixel by f(column, row) and saves the object into its node.
inline void SetBox(Kyvo& k, const std::function<uint8_t(int, int)>& f) {
  for (int r = 0; r < k.BoxHeight; r++)
    for (int c = 0; c < k.BoxWidth; c++) k.PutPixel(k.sxs + c, k.sys + r, f(c, r));
  k.SaveCurrent(k.Current);
}

// A picture where every pixel differs from its neighbours: turns and mirrors show.
inline uint8_t Pattern(int c, int r) { return static_cast<uint8_t>(16 + (c + 17 * r) % 200); }

// The first pixel where two pictures of width w differ, for failure messages.
inline std::string FirstDifference(const Picture& got, const Picture& want, int w) {
  if (got.size() != want.size()) return "sizes differ";
  for (size_t i = 0; i < got.size(); i++)
    if (got[i] != want[i])
      return "pixel (" + std::to_string(i % w) + "," + std::to_string(i / w) + ") is " +
             std::to_string(got[i]) + ", not " + std::to_string(want[i]);
  return "same";
}

// Screen position inside cell (c, r) of the magnified view.
inline uint16_t CellX(const Kyvo& k, int c) { return uint16_t(k.xs + 2 + c * k.Res + k.Res / 2); }
inline uint16_t CellY(const Kyvo& k, int r) { return uint16_t(k.ys + 2 + r * k.Res + k.Res / 2); }

// Leaves the left button pressed in cell (c, r), as the editor loop does before a drag.
inline void Press(Editing& e, int c, int r) {
  e.k.xpos = CellX(e.k, c);
  e.k.ypos = CellY(e.k, r);
  e.s.m.mouse.MoveToPixel(e.k.xpos, e.k.ypos);
  e.s.m.mouse.buttons = 1;
}
inline std::string MoveTo(const Kyvo& k, int c, int r) {
  return "move " + std::to_string(CellX(k, c)) + " " + std::to_string(CellY(k, r));
}

// Every cell of the magnified view shows its object pixel (where the pointer does not cover it).
inline bool ViewShowsObject(const Kyvo& k) {
  for (int r = 0; r < k.BoxHeight; r++)
    for (int c = 0; c < k.BoxWidth; c++) {
      const int x = CellX(k, c), y = CellY(k, r);
      const bool underPointer =
          x >= k.FMusX && x <= k.FMusX + 8 && y >= k.FmusY && y <= k.FmusY + 14;
      if (!underPointer && k.GetPixel(x, y) != k.GetPixel(k.sxs + c, k.sys + r)) return false;
    }
  return true;
}

// Grey levels: entry i is the grey of level i below 64, so a blend's level is its index.
inline void GreyPalette(Kyvo& k) {
  for (int i = 0; i < 256; i++) {
    const uint8_t v = static_cast<uint8_t>(i < 64 ? i : 63);
    k.Pal[i] = {v, v, static_cast<uint8_t>(i < 64 ? i : 0)};
  }
  k.Treshold = 50;
  k.Cstr = Real40(0.5L);
  k.Ostr = Real40(0.0625L);
}

}  // namespace kyvo::test
