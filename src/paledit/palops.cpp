// Spread, swap and copy between palette entries.
#include "base/real.h"
#include "paledit/paledit.h"

namespace kyvo {
namespace {

constexpr uint16_t None = 1000;  // no entry picked

// Waits for the second entry: a left click alone on the grid, or Esc. Every key read stays
// in Tast as it came. Returns with the pointer hidden.
uint16_t PickEntry(PalEdit& p, int16_t x, int16_t y, const char* prompt, int promptX) {
  Knapper& t = p.t;
  t.Gjempeker();
  p.HideSelected(x, y);
  t.SetColor(0);
  p.Tast = ' ';
  p.ShowTstCol(x, y, p.BackGnd);
  t.SetTextJustify(0, 2);
  t.OutTextXY(x + promptX, y + 178, prompt);
  t.Vispeker(t.White);
  uint16_t picked = None;
  while (picked == None && p.Tast != 27) {
    t.TrackPointer();
    if (x + 140 < t.FMusX && t.FMusX < x + 300 && y + 20 < t.FmusY && t.FmusY < y + 180 &&
        t.Musknapp() == 1) {
      t.Gjempeker();
      picked = t.GetPixel(t.FMusX, t.FmusY);
    }
    if (t.KeyPressed()) {
      p.Tast = t.ReadKey();
      if (p.Tast == 0 && t.KeyPressed()) t.ReadKey();  // drop an extended key's scan code
    }
  }
  t.Gjempeker();
  return picked;
}

}  // namespace

void PalEdit::Spread(int16_t x, int16_t y) {
  Fra = RedColor;
  til = PickEntry(*this, x, y, "SPREAD TO?", 28);
  if (Tast == 27) Fra = til = 0;
  if (til > Fra + 1 || Fra > til + 1) {
    RedColor = til;
    if (til < Fra) {
      xtra = Fra;
      Fra = til;
      til = xtra;
    }
    const Farger a = Paltyp[Fra], b = Paltyp[til];
    const long double span = til - Fra;
    RR = Real40((b.RgbRed - a.RgbRed) / span);
    GG = Real40((b.RgbGreen - a.RgbGreen) / span);
    BB = Real40((b.RgbBlue - a.RgbBlue) / span);
    for (int i = Fra + 1; i < til; i++) {
      const int n = i - Fra;  // the products are exact in the 64-bit significand
      Paltyp[i] = {static_cast<uint8_t>(TruncZ(a.RgbRed + RR * n)),
                   static_cast<uint8_t>(TruncZ(a.RgbGreen + GG * n)),
                   static_cast<uint8_t>(TruncZ(a.RgbBlue + BB * n))};
    }
    t.VGASetAllPalette(Paltyp);
    for (int i = Fra; i <= til; i++) {
      ShowTstCol(x, y, static_cast<uint8_t>(i));
      t.Delay(15);
    }
  }
  t.WaitRelease();
  ShowTstCol(x, y, static_cast<uint8_t>(RedColor));
  UpdateColorSelection();
  FargeLinjene(x, y);
  ShowSelected(x, y);
  t.Vispeker(t.White);
}

void PalEdit::Swap(int16_t x, int16_t y) {
  Fra = PickEntry(*this, x, y, "SWAP WITH?", 28);
  t.WaitRelease();
  if (Fra != None) {
    const Farger held = Paltyp[Fra];
    Paltyp[Fra] = Paltyp[RedColor];
    Paltyp[RedColor] = held;
    t.VGASetAllPalette(Paltyp);
    RedColor = Fra;
  }
  UpdateColorSelection();
  t.Vispeker(t.White);
  Tegnskjerm(x, y);
}

void PalEdit::Copy(int16_t x, int16_t y) {
  Fra = PickEntry(*this, x, y, "COPY TO?", 38);
  t.WaitRelease();
  if (Fra != None) {
    Paltyp[Fra] = Paltyp[RedColor];
    t.VGASetAllPalette(Paltyp);
    RedColor = Fra;
  }
  UpdateColorSelection();
  t.Vispeker(t.White);
  Tegnskjerm(x, y);
}

}  // namespace kyvo
