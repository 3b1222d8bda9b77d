// Canvas geometry and rendering: the magnified view and the actual-size image box.
#include <algorithm>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

constexpr uint32_t ViewSpan = 330;  // largest cell span that fits the view area (150,20)-(486,360)

// The largest zoom at which the larger side still fits, never below 1: objects from files
// written elsewhere may be far larger than the view, and the cell mapping divides by it.
uint8_t FitRes(uint32_t w, uint32_t h) {
  const uint32_t side = std::max({w, h, 1u});
  return static_cast<uint8_t>(std::clamp(ViewSpan / side, 1u, 255u));
}

}  // namespace

void Kyvo::DrawBorders() {
  Gjempeker();
  const uint16_t w = BoxWidth, h = BoxHeight;
  const uint16_t cx = static_cast<uint16_t>(GetMaxX() / 2);
  xs = static_cast<uint16_t>(cx - (w / 2) * Res - (Grid ? 1 : 2));
  xe = static_cast<uint16_t>(xs + Res * w + (Grid ? 2 : 3));
  ys = static_cast<uint16_t>(190 - (h / 2) * Res - (Grid ? 2 : 3));
  ye = static_cast<uint16_t>(ys + Res * h + (Grid ? 2 : 3));
  // For even sizes the box is exactly SImgX - W/2 .. SImgX - 1 + W/2; ending it at
  // sxs + W - 1 keeps every column of an odd-sized object from a foreign file.
  sxs = static_cast<uint16_t>(SImgX - w / 2);
  sxe = static_cast<uint16_t>(sxs + w - 1);
  sys = static_cast<uint16_t>(SImgY - h / 2);
  sye = static_cast<uint16_t>(sys + h - 1);

  SetFillStyle(1, BackGnd);
  Bar(491, 22, 637, 97);
  // At the full span of 330 the outer frame stands in column 487, just beside the canvas
  // area: that column gets the cleared screen's colour back, or a smaller view leaves a line.
  SetFillStyle(1, 0);
  Bar(487, 20, 487, 360);
  SetFillStyle(1, Black);
  Bar(150, 20, 486, 360);
  Bar(sxs - 3, sys - 3, sxe + 3, sye + 3);
  SetColor(White);
  Rectangle(xs, ys, xe, ye);
  Rectangle(xs - 2, ys - 2, xe + 2, ye + 2);
  Rectangle(sxs - 2, sys - 2, sxe + 2, sye + 2);
  TheGrid();
  Vispeker(White);
}

void Kyvo::TheGrid() {
  const uint8_t colour = Grid ? White : Black;
  for (uint32_t i = 0; i <= BoxWidth; i++)
    for (uint32_t j = 0; j <= BoxHeight; j++)
      PutPixel(static_cast<uint16_t>(xs + Res * i + 1), static_cast<uint16_t>(ys + Res * j + 1),
               colour);
}

void Kyvo::CellBar(uint16_t c, uint16_t r) {
  const uint16_t ox = static_cast<uint16_t>(xs + c * Res), oy = static_cast<uint16_t>(ys + r * Res);
  const int far = Res + (Grid ? 0 : 1);  // with the grid the cell's first row and column are grid
  Bar(ox + 2, oy + 2, ox + far, oy + far);
}

void Kyvo::DrawIcon() {
  Gjempeker();
  for (uint16_t c = 0; c < BoxWidth; c++)
    for (uint16_t r = 0; r < BoxHeight; r++) {
      SetFillStyle(1, GetPixel(sxs + c, sys + r));
      CellBar(c, r);
    }
  Vispeker(White);
}

void Kyvo::Resize() {
  const uint32_t w = BlockWidth(Current->Iconpeker), h = BlockHeight(Current->Iconpeker);
  BoxWidth = static_cast<uint16_t>(w);
  BoxHeight = static_cast<uint16_t>(h);
  // Would one more zoom step still fit? If not, take the largest factor that does.
  if ((Res + 1u) * w >= ViewSpan || (Res + 1u) * h >= ViewSpan) Res = FitRes(w, h);
  DrawBorders();
}

// The current object back in its box and in the view, with the pointer shown. The pointer may
// rest on the box: putting the object under it unhidden would let the next hide paint what
// was there before back over the object's pixels, and so into the object.
void Kyvo::ShowCurrent() {
  Gjempeker();
  ShowIcon(Current);
  Vispeker(White);
  DrawIcon();
}

void Kyvo::ZoomIn() {
  if (Res == 255 || (Res + 1u) * BoxWidth >= ViewSpan || (Res + 1u) * BoxHeight >= ViewSpan) return;
  SaveCurrent(Current);
  Res++;
  DrawBorders();
  ShowCurrent();
}

void Kyvo::ZoomOut() {
  if (Res <= 2) return;
  SaveCurrent(Current);
  Res--;
  DrawBorders();
  ShowCurrent();
}

void Kyvo::ZoomMax() {
  SaveCurrent(Current);
  Res = FitRes(BoxWidth, BoxHeight);
  DrawBorders();
  ShowCurrent();
}

void Kyvo::ZoomMin() {
  SaveCurrent(Current);
  Res = std::min<uint8_t>(2, FitRes(BoxWidth, BoxHeight));
  DrawBorders();
  ShowCurrent();
}

}  // namespace kyvo
