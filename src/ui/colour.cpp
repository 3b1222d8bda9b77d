/*
 * Loads palettes into the DAC, at once or as fades, and picks the entries the interface draws
 * with. Those picks are entry numbers, so GreyScheme must run again whenever the palette changes.
 */
#include "formats/colour.h"

#include <algorithm>

#include "ui/grafikk.h"

namespace kyvo {

void Grafikk::SuperVGA(int /*M*/, const std::string& /*DriverName*/, const std::string& /*Hvor*/) {
  // Both driver names open the same surface on this platform.
  InitGraph();
  if (GraphResult() < 0) {
    WriteLine("ERROR: Graphics driver not installed!");
    Halt(1);
  }
}

// P is taken by value: the DAC is loaded from a private copy in one operation.
void Grafikk::VGASetAllPalette(VGAPaletteType P) {
  // The entries are passed as plain bytes, so Farger must hold nothing but its three levels.
  m.SetDac(reinterpret_cast<const uint8_t*>(P.data()));
}

void Grafikk::StillPalette(uint8_t farge, uint8_t R, uint8_t G, uint8_t B, VGAPaletteType& Til) {
  Til[farge] = {R, G, B};
}

void Grafikk::Allblack(VGAPaletteType& Til) { Til.fill({0, 0, 0}); }

uint8_t Grafikk::FinnFarge(uint8_t R, uint8_t G, uint8_t B, const VGAPaletteType& Fra) {
  return kyvo::FinnFarge(R, G, B, Fra);
}

void Grafikk::SetColorIndex(uint8_t int1, uint8_t int2, uint8_t int3, uint8_t int4,
                            const VGAPaletteType& Pal) {
  txtcol = int1;
  light = int2;
  medium = int3;
  dark = int4;
  White = FinnFarge(63, 63, 63, Pal);
  Black = FinnFarge(0, 0, 0, Pal);
}

uint8_t Grafikk::GreyScheme(const VGAPaletteType& Pal) {
  uint8_t background = FinnFarge(30, 30, 30, Pal);
  SetColorIndex(FinnFarge(0, 0, 0, Pal), FinnFarge(50, 50, 50, Pal), background,
                FinnFarge(10, 10, 10, Pal), Pal);
  // The caller gets the same entry that was stored as medium, to clear areas inside bevels.
  return background;
}

void Grafikk::FadeOut(uint8_t Speed, VGAPaletteType Pal) {
  // 64 steps bring any level up to 63 down to 0. Each drops by one a step, so 10 is black after 10
  // steps and stays so.
  for (int step = 0; step < 64; step++) {
    for (Farger& e : Pal)
      for (uint8_t* c : {&e.RgbRed, &e.RgbGreen, &e.RgbBlue})
        if (*c > 0) (*c)--;
    VGASetAllPalette(Pal);
    Delay(Speed);
  }
}

void Grafikk::FadeIn(uint8_t Speed, VGAPaletteType Pal) {
  VGAPaletteType work;
  Allblack(work);
  for (int step = 0; step < 64; step++) {
    for (int i = 0; i < 256; i++) {
      uint8_t* w[3] = {&work[i].RgbRed, &work[i].RgbGreen, &work[i].RgbBlue};
      const uint8_t t[3] = {Pal[i].RgbRed, Pal[i].RgbGreen, Pal[i].RgbBlue};
      // Climbs by one a step and then holds the target: a level of 10 is reached after 10 steps,
      // 63 after 63.
      for (int k = 0; k < 3; k++) *w[k] = *w[k] < t[k] ? static_cast<uint8_t>(*w[k] + 1) : t[k];
    }
    VGASetAllPalette(work);
    Delay(Speed);
  }
}

}  // namespace kyvo
