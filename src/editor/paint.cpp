// Pixel painting and the draw modes.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::DrawPixel(uint16_t, uint16_t) {}
void Kyvo::DrawPixelSm(uint16_t, uint16_t) {}
uint8_t Kyvo::NewColour(uint16_t, uint16_t) { return 0; }

}  // namespace kyvo
