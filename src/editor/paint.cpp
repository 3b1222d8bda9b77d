// Pixel painting and the draw modes: the one per-pixel rule that every tool uses.
#include <algorithm>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

uint8_t Level(const Farger& e, int k) {
  return k == 0 ? e.RgbRed : k == 1 ? e.RgbGreen : e.RgbBlue;
}

}  // namespace

uint8_t Kyvo::NewColour(uint16_t px, uint16_t py) {
  const uint8_t u = GetPixel(px, py);
  uint8_t v[3];
  switch (DrawMode) {
    case DNORMAL:
      return static_cast<uint8_t>(RedColor);
    case DRANDOM: {
      const uint16_t lo = std::min(RedColor, BackColor), hi = std::max(RedColor, BackColor);
      return static_cast<uint8_t>(lo + Random(hi - lo + 1u));
    }
    case DTRANSP:
      // The weighted sum is exact; only the division by 100 is floating point.
      for (int k = 0; k < 3; k++) {
        const long sum =
            TrspVal * Level(Pal[RedColor & 255], k) + (100 - TrspVal) * Level(Pal[u], k);
        v[k] = static_cast<uint8_t>(RoundEven(static_cast<long double>(sum) / 100.0L));
      }
      break;
    case DAVERAGE: {
      // All nine pixels are read before P is written; outside the object lies the black ring.
      const uint8_t n[8] = {GetPixel(px, py - 1),     GetPixel(px - 1, py),
                            GetPixel(px + 1, py),     GetPixel(px, py + 1),
                            GetPixel(px - 1, py - 1), GetPixel(px + 1, py - 1),
                            GetPixel(px - 1, py + 1), GetPixel(px + 1, py + 1)};
      for (int k = 0; k < 3; k++) {
        long sum = 0;
        for (uint8_t idx : n) sum += Level(Pal[idx], k);
        v[k] = static_cast<uint8_t>(RoundEven(Level(Pal[u], k) * Cstr + sum * Ostr));
      }
      break;
    }
  }
  return FinnFarge(v[0], v[1], v[2], Pal);
}

void Kyvo::DrawPixel(uint16_t x, uint16_t y) {
  if (!InView(x, y)) return;
  const uint16_t c = static_cast<uint16_t>(static_cast<uint16_t>(x - xs - 2) / Res);
  const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(y - ys - 2) / Res);
  // The modes that depend on chance or on the old colour paint a cell once per visit.
  const bool once = DrawMode != DNORMAL;
  if (once && c == OldPX && r == OldPY) return;
  const uint8_t colour = NewColour(static_cast<uint16_t>(sxs + c), static_cast<uint16_t>(sys + r));
  if (once) SetFillStyle(1, colour);
  CellBar(c, r);
  PutPixel(sxs + c, sys + r, colour);
  if (once) {
    OldPX = c;
    OldPY = r;
  }
}

void Kyvo::DrawPixelSm(uint16_t x, uint16_t y) { PutPixel(x, y, NewColour(x, y)); }

}  // namespace kyvo
