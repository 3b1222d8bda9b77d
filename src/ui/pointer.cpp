/*
 * Draws the arrow straight onto the screen after saving the pixels under it in BakMus, so
 * Gjempeker has to come before the next Vispeker, which would otherwise save the arrow as
 * background.
 */
#include "ui/grafikk.h"

namespace kyvo {
namespace {

// The arrow, 8 x 14 from the hot spot: O outline (`medium`), F fill, '.' untouched.
constexpr const char* Arrow[14] = {
    "OO......", "OFO.....", "OFFO....", "OFFFO...", "OFFFFO..", "OFFFFFO.", "OFFFFFFO",
    "OFFFFOO.", "OFOFFO..", "OOOFFFO.", "...OFFO.", "...OFFFO", "....OFFO", ".....OO.",
};

}  // namespace

void Grafikk::Vispeker(uint8_t Farge) {
  // Four driver units make one column: 400 gives 100.
  FMusX = static_cast<uint16_t>(MusX() >> 2);
  FmusY = MusY();
  GetImage(FMusX, FmusY, FMusX + 8, FmusY + 14, BakMus);
  for (int r = 0; r < 14; r++)
    for (int c = 0; c < 8; c++) {
      char p = Arrow[r][c];
      if (p != '.') PutPixel(FMusX + c, FmusY + r, p == 'O' ? medium : Farge);
    }
}

void Grafikk::Gjempeker() { PutImage(FMusX, FmusY, BakMus, 0); }

void Grafikk::TrackPointer() {
  if ((MusX() >> 2) != FMusX || MusY() != FmusY) {
    Gjempeker();
    Vispeker(White);
  }
}

}  // namespace kyvo
