// Canvas geometry and rendering.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::DrawBorders() {
  sxs = SImgX - BoxWidth / 2;
  sxe = SImgX - 1 + BoxWidth / 2;
  sys = SImgY - BoxHeight / 2;
  sye = SImgY - 1 + BoxHeight / 2;
}
void Kyvo::TheGrid() {}
void Kyvo::DrawIcon() {}
void Kyvo::Resize() {}
void Kyvo::ZoomIn() {}
void Kyvo::ZoomOut() {}
void Kyvo::ZoomMax() {}
void Kyvo::ZoomMin() {}
void Kyvo::CellBar(uint16_t, uint16_t) {}

}  // namespace kyvo
