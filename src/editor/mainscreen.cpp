// Main screen layout and indicators.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::Skjermen() {}
void Kyvo::Showpalette() {}
void Kyvo::ShowSelected() {}
void Kyvo::HideSelected() {}
void Kyvo::GfxPilVenstre(int16_t, int16_t) {}
void Kyvo::GfxPilHoire(int16_t, int16_t) {}
void Kyvo::GfxPilOpp(int16_t, int16_t) {}
void Kyvo::GfxPilNed(int16_t, int16_t) {}
void Kyvo::DrawTreshold(bool) {}
void Kyvo::DrawTrspValue(bool) {}
void Kyvo::Statusbar() {}

}  // namespace kyvo
