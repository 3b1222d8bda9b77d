// The palette editor window and its loop.
#include "paledit/paledit.h"

namespace kyvo {

void PalEdit::Paletten(int16_t, int16_t, VGAPaletteType&) {}
void PalEdit::Tegnskjerm(int16_t, int16_t) {}
void PalEdit::RunPalette(int16_t, int16_t) {}
void PalEdit::RedBar(int16_t, int16_t) {}
void PalEdit::GreenBar(int16_t, int16_t) {}
void PalEdit::BlueBar(int16_t, int16_t) {}
void PalEdit::FargeLinjene(int16_t, int16_t) {}
void PalEdit::HideSelected(int16_t, int16_t) {}
void PalEdit::ShowSelected(int16_t, int16_t) {}
void PalEdit::ShowTstCol(int16_t, int16_t, uint8_t) {}
void PalEdit::UpdateColorSelection() {}
void PalEdit::LoadButton(int16_t, int16_t) {}
void PalEdit::SaveButton(int16_t, int16_t) {}
void PalEdit::Saver() {}

}  // namespace kyvo
