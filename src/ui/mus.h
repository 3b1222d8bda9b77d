// The unit Mus: the only access to the mouse driver. It keeps no state; the position,
// range, speed and buttons are the driver's. Each reading is its own driver call.
#pragma once
#include <cstdint>

#include "gfx/dos.h"

namespace kyvo {

class Mus : public Dos {
 public:
  using Dos::Dos;
  bool MousePresent() { return m.MousePresent(); }
  void MusXYPos(uint16_t Xpos, uint16_t Ypos) { m.MouseSetPos(Xpos, Ypos); }
  void MusOmraade(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    m.MouseSetYRange(y1, y2);
    m.MouseSetXRange(x1, x2);
  }
  void Musfart(uint16_t Xspeed, uint16_t Yspeed) { m.MouseSetSpeed(Xspeed, Yspeed); }
  void Gjemmus() {}  // the driver's own cursor is never shown on these machines
  uint16_t MusX() { return m.MouseX(); }
  uint16_t MusY() { return m.MouseY(); }
  uint16_t Musknapp() { return m.MouseButtons(); }
  // Busy wait until every mouse button is up.
  void WaitRelease() {
    while (Musknapp() != 0) {
    }
  }
};

}  // namespace kyvo
