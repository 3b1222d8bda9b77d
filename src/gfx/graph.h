// The graphics surface: the drawing operations the program calls, on the machine's 640 x 480
// screen of colour indices. Nothing outside the screen is ever drawn or read.
#pragma once
#include <cstdint>
#include <string>

#include "base/types.h"
#include "machine/machine.h"

namespace kyvo {

extern const uint8_t Font8x8[2048];  // code page 865, 8 bytes a glyph, bit 7 leftmost

class Graph {
 public:
  explicit Graph(Machine& machine) : m(machine) {}
  Machine& m;

  // Surface state.
  uint8_t color = 15;
  uint8_t fillColor = 15;
  int textH = 0, textV = 2;  // justification: 0 left/bottom, 1 centre, 2 right/top
  int textSize = 1;
  int cpX = 0, cpY = 0;  // current position
  int graphResult = 0;

  void InitGraph();  // opens the machine's video; GraphResult() < 0 when it cannot
  int GraphResult() const { return graphResult; }
  void CloseGraph();

  void ClearDevice();
  void ClearViewPort() { ClearDevice(); }
  static int GetMaxX() { return ScreenW - 1; }
  static int GetMaxY() { return ScreenH - 1; }
  void SetColor(int c) { color = static_cast<uint8_t>(c); }
  void SetFillStyle(int /*pattern*/, int c) { fillColor = static_cast<uint8_t>(c); }
  void Bar(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y) { cpX = x, cpY = y; }
  void LineTo(int x, int y);
  void PutPixel(int x, int y, int c) {
    if (static_cast<unsigned>(x) < ScreenW && static_cast<unsigned>(y) < ScreenH) {
      m.screen[y * ScreenW + x] = static_cast<uint8_t>(c);
      m.dirty = true;
    }
  }
  uint8_t GetPixel(int x, int y) const {
    if (static_cast<unsigned>(x) < ScreenW && static_cast<unsigned>(y) < ScreenH)
      return m.screen[y * ScreenW + x];
    return 0;
  }
  // Copies the rectangle into the block (grown if it is too small); off-screen pixels read 0.
  void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) const;
  // Plain copy of the block with its top-left corner at (x, y), clipped at the screen edges.
  void PutImage(int x, int y, const ImageBlock& block, int mode = 0);
  static uint32_t ImageSize(int x1, int y1, int x2, int y2) {
    return ImageBytes(static_cast<uint32_t>(x2 - x1 + 1), static_cast<uint32_t>(y2 - y1 + 1));
  }
  void OutTextXY(int x, int y, const std::string& s);
  void OutText(const std::string& s);  // at the current position; advances it when left-justified
  int GetX() const { return cpX; }
  int GetY() const { return cpY; }
  void SetTextJustify(int h, int v) { textH = h, textV = v; }
  void SetTextStyle(int /*font*/, int /*direction*/, int size) { textSize = size; }
  int TextWidth(const std::string& s) const { return CharSize() * static_cast<int>(s.size()); }
  int TextHeight() const { return CharSize(); }
  void SetRGBPalette(int i, int r, int g, int b) {
    m.SetDacEntry(i, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  }

 private:
  int CharSize() const { return textSize >= 2 ? 8 * textSize : 8; }
  void DrawChar(int x, int y, uint8_t ch);
};

}  // namespace kyvo
