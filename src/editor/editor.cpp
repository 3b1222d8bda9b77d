// The editor loop and its command dispatch.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::Editor() {
  while (Tast != 255) {
    TrackPointer();
    if (KeyPressed() && ReadKey() == 27) Tast = 255;
  }
}
void Kyvo::EditorPass(uint16_t&, uint16_t&) {}
void Kyvo::LeftCommand(int16_t) {}
void Kyvo::RightCommand(int16_t) {}
void Kyvo::KeyCommand(uint8_t) {}
void Kyvo::ExtendedKeyCommand(uint8_t) {}
void Kyvo::NewSizeCommand() {}
void Kyvo::GridCommand() {}
void Kyvo::AskQuit() {}
void Kyvo::PickColor() {}
void Kyvo::SkrivInnIconNr() {}
void Kyvo::TilePreview(bool) {}
// Inside the inner frame, off the one-pixel ring; unsigned 16-bit comparisons.
bool Kyvo::InView(uint16_t x, uint16_t y) const {
  return static_cast<uint16_t>(xs + 1) < x && x < static_cast<uint16_t>(xe - 1) &&
         static_cast<uint16_t>(ys + 1) < y && y < static_cast<uint16_t>(ye - 1);
}

}  // namespace kyvo
