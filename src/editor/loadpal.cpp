// The main screen's LOAD PAL command.
#include "editor/kyvo.h"

namespace kyvo {

// Loading a palette changes no pixel: the objects keep their colour indices.
void Kyvo::LoadAPalette() {
  SaveCurrent(Current);
  Gjempeker();
  Palnavn = PickFile("*.SVP;*.BMP;*.LBM");
  if (!Palnavn.empty()) LoadChosenPalette(*this, Palnavn, Pal);
  Vispeker(White);
  if (!Palnavn.empty()) {
    ClearDevice();
    VGASetAllPalette(Pal);
    Skjermen();
  }
  Resize();
  ShowCurrent();
  Statusbar();
  MainMouse();
}

}  // namespace kyvo
