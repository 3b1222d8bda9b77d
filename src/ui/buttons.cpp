/*
 * Keeps the on-screen buttons in the table Knapp and draws them from it. Defining a button fills
 * its slot and draws it. A press found by CheckButtons, or a call of SetButton, changes the slot's
 * inne first and then redraws from the slot.
 */
#include "ui/buttons.h"

namespace kyvo {

void Knapper::InitButton(uint8_t id, uint16_t xs, uint16_t ys, uint16_t xe, uint16_t ye,
                         const std::string& txt, Funk Fu, uint8_t Gnr) {
  if (id > Maxknapper) return;
  // Replacing the whole slot also lets a pressed button out. Outside GROUP the number becomes 0,
  // so a group needs a nonzero number to stay apart from the other slots.
  Knapp[id] = KnappInfo{xs,
                        ys,
                        xe,
                        ye,
                        txt.substr(0, 30),
                        nullptr,
                        Fu,
                        false,
                        static_cast<uint8_t>(Fu == GROUP ? Gnr : 0)};
  DrawButton(id);
}

void Knapper::InitButtonFunc(uint8_t id, uint16_t xs, uint16_t ys, uint16_t xe, uint16_t ye,
                             GfxFunction Gfx, Funk Fu, uint8_t Gnr) {
  if (id > Maxknapper) return;
  Knapp[id] = KnappInfo{
      xs, ys, xe, ye, "", std::move(Gfx), Fu, false, static_cast<uint8_t>(Fu == GROUP ? Gnr : 0)};
  DrawButton(id);
}

void Knapper::DrawButton(uint8_t id) {
  if (id > Maxknapper) return;
  const KnappInfo& k = Knapp[id];
  Shade(k.x1, k.y1, k.x2, k.y2, k.inne);
  // A pressed button's content moves one pixel right and down: with x1 100 and x2 140 the text
  // centres on 120, or on 121 when pressed.
  const int d = k.inne ? 1 : 0;
  if (k.tekst.empty()) {
    if (k.GFunc) k.GFunc(static_cast<int16_t>(k.x1 + d), static_cast<int16_t>(k.y1 + d));
    return;
  }
  SetColor(txtcol);
  SetTextJustify(1, 1);
  OutTextXY(static_cast<uint16_t>(k.x1 + k.x2) / 2 + d,
            static_cast<uint16_t>(k.y1 + k.y2) / 2 + 1 + d, k.tekst);
  SetTextJustify(0, 2);
}

// Strict bounds, lowest id first; the press plays its behaviour and waits for the release.
int16_t Knapper::CheckButtons(int16_t x, int16_t y) {
  for (int id = 0; id <= Maxknapper; id++) {
    KnappInfo& k = Knapp[id];
    // Slots not yet defined are DISABLED by default, so they take no press.
    if (k.func == DISABLED) continue;
    if (!(x > k.x1 && x < k.x2 && y > k.y1 && y < k.y2)) continue;
    switch (k.func) {
      case INNOUT:
        k.inne = true;
        DrawButton(static_cast<uint8_t>(id));
        // Waiting here keeps one press from being found again by the next check.
        WaitRelease();
        k.inne = false;
        DrawButton(static_cast<uint8_t>(id));
        break;
      case SWITCH:
        k.inne = !k.inne;
        DrawButton(static_cast<uint8_t>(id));
        WaitRelease();
        break;
      case GROUP:
        k.inne = true;
        DrawButton(static_cast<uint8_t>(id));
        for (int o = 0; o <= Maxknapper; o++) {
          if (o == id || Knapp[o].groupnr != k.groupnr) continue;
          Knapp[o].inne = false;
          DrawButton(static_cast<uint8_t>(o));
        }
        WaitRelease();
        break;
      case DISABLED:
        break;
    }
    return static_cast<int16_t>(id);
  }
  return -1;
}

// Leaves the other members of a GROUP as they are; only a press lets them out.
void Knapper::SetButton(uint8_t id, bool iu) {
  if (id > Maxknapper) return;
  Knapp[id].inne = iu;
  DrawButton(id);
}

}  // namespace kyvo
