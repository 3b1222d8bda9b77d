/*
 * Draws into the machine's screen array of colour indices and sets its dirty flag for whoever
 * presents it. Bar and PutImage clip first and then write row spans through m.Row, while lines and
 * characters go pixel by pixel through the bounds-checked PutPixel. The calls share the colours,
 * the text settings and a current position, which ClearDevice resets to (0, 0), LineTo moves to
 * its end point and OutText advances for left-justified text.
 */
#include "gfx/graph.h"

#include <algorithm>
#include <cstdlib>

namespace kyvo {

void Graph::InitGraph() {
  graphResult = m.OpenVideo() ? 0 : -3;
  if (graphResult == 0) ClearDevice();
}

void Graph::CloseGraph() { m.CloseVideo(); }

void Graph::ClearDevice() {
  m.screen.fill(0);
  m.dirty = true;
  cpX = cpY = 0;
}

void Graph::Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping has to come before the fill, which writes through raw row pointers: Bar(-5, 0, 3, 0)
  // fills columns 0 to 3.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, ScreenW - 1);
  y2 = std::min(y2, ScreenH - 1);
  // A bar wholly off screen comes out of the clipping inverted, such as 700 to 639, and leaves the
  // dirty flag alone.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; y++) std::fill(m.Row(y) + x1, m.Row(y) + x2 + 1, fillColor);
  m.dirty = true;
}

void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

// Bresenham, both end points included.
void Graph::Line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // dy is kept negative, so one error term serves both axes. From (0, 0) to (4, 2) it starts at 4
  // - 2 = 2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
  int err = dx + dy;
  for (;;) {
    PutPixel(x1, y1, color);
    // Testing after the draw lets a line of zero length still set its one pixel.
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void Graph::LineTo(int x, int y) {
  Line(cpX, cpY, x, y);
  cpX = x;
  cpY = y;
}

void Graph::GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  uint32_t w = static_cast<uint32_t>(x2 - x1 + 1), h = static_cast<uint32_t>(y2 - y1 + 1);
  if (block.size() < w * h + 4) block.resize(ImageBytes(w, h), 0);
  // The header holds width and height less one, and the pixels follow row by row from byte 4: a 10
  // x 5 image stores 9 and 4 and needs 54 bytes.
  Put16(&block[0], w - 1);
  Put16(&block[2], h - 1);
  uint8_t* out = &block[4];
  for (uint32_t j = 0; j < h; j++)
    for (uint32_t i = 0; i < w; i++)
      *out++ = GetPixel(x1 + static_cast<int>(i), y1 + static_cast<int>(j));
}

void Graph::PutImage(int x, int y, const ImageBlock& block, int /*mode*/) {
  if (block.size() < 4) return;
  long w = BlockWidth(block), h = BlockHeight(block);
  // Pixel bytes really present; a block shorter than its header claims is drawn only as far as
  // they go.
  const long avail = static_cast<long>(block.size()) - 4;
  for (long j = 0; j < h; j++) {
    long sy = y + j;
    if (j * w >= avail) break;
    if (sy < 0 || sy >= ScreenH) continue;
    // i0 to i1 is the visible part of the row in block columns: with w = 10, x = -3 gives 3 to 10
    // and x = 635 gives 0 to 5.
    long i0 = std::max(0L, -static_cast<long>(x));
    long i1 = std::min({w, static_cast<long>(ScreenW - x), avail - j * w});
    if (i0 >= i1) continue;
    std::copy(&block[4 + j * w + i0], &block[4 + j * w + i1], m.Row(static_cast<int>(sy)) + x + i0);
  }
  m.dirty = true;
}

void Graph::DrawChar(int x, int y, uint8_t ch) {
  const uint8_t* glyph = &Font8x8[ch * 8];
  int scale = textSize >= 2 ? textSize : 1;
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++)
      if (glyph[r] & (0x80 >> c))
        for (int dy = 0; dy < scale; dy++)
          for (int dx = 0; dx < scale; dx++)
            PutPixel(x + c * scale + dx, y + r * scale + dy, color);
}

void Graph::OutTextXY(int x, int y, const std::string& s) {
  int w = TextWidth(s), h = TextHeight();
  // textV == 2 needs no shift because DrawChar takes the top-left corner. Three characters at size
  // 2 are 48 wide, so centring moves x left by 24.
  if (textH == 1)
    x -= w / 2;
  else if (textH == 2)
    x -= w;
  if (textV == 1)
    y -= h / 2;
  else if (textV == 0)
    y -= h;
  for (size_t i = 0; i < s.size(); i++)
    DrawChar(x + static_cast<int>(i) * CharSize(), y, static_cast<uint8_t>(s[i]));
}

void Graph::OutText(const std::string& s) {
  OutTextXY(cpX, cpY, s);
  if (textH == 0) cpX += TextWidth(s);
}

}  // namespace kyvo
