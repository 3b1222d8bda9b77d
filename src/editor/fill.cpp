// Flood fill.
#include "editor/kyvo.h"
#include "editor/tools.h"

namespace kyvo {

void Spread(int16_t x, int16_t y, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
            const std::function<bool(int16_t, int16_t)>& Free,
            const std::function<void(int16_t, int16_t)>& Take) {
  // One stack holds the generation being expanded, the other collects the next one. A
  // generation can outgrow any fixed size (an H-tree of corridors puts 256 pixels of a 64 x 64
  // object at one distance), so the stacks start at 201 entries and grow.
  std::vector<Cell> Stack[2];
  Stack[0].reserve(201);
  Stack[1].reserve(201);
  int RS = 0, WS = 1;
  auto found = [&](int16_t px, int16_t py) {
    Stack[WS].push_back({px, py});
    Take(px, py);
  };
  Stack[RS].push_back({x, y});
  Take(x, y);
  for (;;) {
    const Cell p = Stack[RS].back();
    Stack[RS].pop_back();
    x = p.c, y = p.r;
    // Right, below, left, above; the box is tested only on the side moved to.
    if (x + 1 <= x2 && Free(x + 1, y)) found(x + 1, y);
    if (y + 1 <= y2 && Free(x, y + 1)) found(x, y + 1);
    if (x - 1 >= x1 && Free(x - 1, y)) found(x - 1, y);
    if (y - 1 >= y1 && Free(x, y - 1)) found(x, y - 1);
    if (Stack[RS].empty()) {
      RS = 1 - RS;
      WS = 1 - WS;
      if (Stack[RS].empty()) break;
    }
  }
}

void Kyvo::FillErUp(int16_t FillX, int16_t FillY) {
  SaveCurrent(Current);
  Gjempeker();
  // The region is tested and marked on a copy of the object over the magnified view, so that
  // the painted pixels never decide what belongs to the region.
  PutImage(xs, ys, Current->Iconpeker, 0);
  const uint8_t FillColor = GetPixel(FillX, FillY);
  const uint8_t Mark = static_cast<uint8_t>(255 - FillColor);
  const int dx = xs - sxs, dy = ys - sys;
  Spread(
      FillX, FillY, static_cast<int16_t>(sxs), static_cast<int16_t>(sys), static_cast<int16_t>(sxe),
      static_cast<int16_t>(sye),
      [&](int16_t px, int16_t py) { return GetPixel(px + dx, py + dy) == FillColor; },
      [&](int16_t px, int16_t py) {
        DrawPixelSm(static_cast<uint16_t>(px), static_cast<uint16_t>(py));
        PutPixel(px + dx, py + dy, Mark);
      });
  Vispeker(White);
  SaveCurrent(Current);
  DrawBorders();
  ShowCurrent();
}

}  // namespace kyvo
