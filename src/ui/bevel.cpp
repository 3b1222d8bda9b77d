/*
 * Draws bevelled boxes, windows and rules from lines in the light, medium and dark colours, which
 * must have been set before. Swapping light and dark edges makes a shape look raised or sunken.
 */
#include "ui/grafikk.h"

namespace kyvo {

// Where two lines share a pixel the later one wins: the orders below are part of the look.
void Grafikk::Shade(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, bool innut) {
  uint8_t upper = innut ? dark : light, lower = innut ? light : dark;
  SetColor(upper);
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  SetColor(lower);
  // Drawn second, the lower colour takes the shared corners (x2, y1) and (x1, y2).
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
  Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  SetFillStyle(1, medium);
  Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void Grafikk::ShadeWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                          const std::string& title, uint8_t TCol) {
  SetFillStyle(1, medium);
  Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  SetColor(light);
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  // With the dark lines further down this forms a sunken title strip inside the raised frame.
  Line(x1 + 3, y1 + 15, x2 - 3, y1 + 15);
  Line(x2 - 3, y1 + 3, x2 - 3, y1 + 15);
  SetColor(dark);
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
  Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  Line(x1 + 3, y1 + 3, x2 - 3, y1 + 3);
  Line(x1 + 3, y1 + 3, x1 + 3, y1 + 15);
  SetColor(TCol);
  SetTextJustify(1, 2);
  // Centred: x1 = 100 and x2 = 410 give 100 + 155 = 255.
  OutTextXY(x1 + static_cast<uint16_t>(x2 - x1) / 2, y1 + 6, title);
}

void Grafikk::ShadeHLine(uint16_t X1, uint16_t Y1, uint16_t X2, bool Outward) {
  uint8_t upper = Outward ? light : dark, lower = Outward ? dark : light;
  SetColor(upper);
  Line(X1, Y1, X2 - 1, Y1);
  PutPixel(X1, Y1 + 1, upper);
  SetColor(lower);
  Line(X1 + 1, Y1 + 1, X2, Y1 + 1);
  // The end pixels fill the gaps that the two shifted lines leave.
  PutPixel(X2, Y1, lower);
}

}  // namespace kyvo
