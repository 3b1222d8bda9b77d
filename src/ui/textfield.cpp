// The one-line text field, and the key loop it shares with the number entry.
#include "ui/blink.h"
#include "ui/grafikk.h"

namespace kyvo {

// Keyboard only: the pointer is neither read, hidden nor moved. Every character from
// ReadKey counts on its own, so an extended key's scan code may be taken as a letter.
std::string Grafikk::EntryKeys(std::string text, const Entry& e, uint8_t& key) {
  auto cursor = [&](uint8_t colour) {
    SetFillStyle(1, colour);
    Bar(GetX(), GetY(), GetX() + e.w, GetY() + e.h);
  };
  CursorBlink blink(Ticks());
  while (key != 13 && key != 27) {
    if (KeyPressed()) {
      cursor(e.paper);
      key = ReadKey();
      if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
      if (e.accept(key) && text.size() < e.maxLen) {
        text += static_cast<char>(key);
        SetColor(e.ink);
        OutText(std::string(1, static_cast<char>(key)));
      } else if (key == 8 && !text.empty()) {
        const int x = GetX() - e.w, y = GetY();
        SetColor(e.paper);
        OutTextXY(x, y, text.substr(text.size() - 1));
        MoveTo(x, y);
        text.pop_back();
      }
    }
    switch (blink.Step(Ticks())) {
      case CursorBlink::On:
        cursor(e.ink);
        break;
      case CursorBlink::Off:
        cursor(e.paper);
        break;
      case CursorBlink::None:
        break;
    }
    m.WakeBy(blink.Due());
  }
  return text;
}

std::string Grafikk::LesStreng(uint16_t xx, uint16_t yy, uint16_t fwidth, uint16_t fheight,
                               uint16_t txlen, bool Sbox, const std::string& start) {
  const int right = xx + (txlen + 1) * fwidth;  // room for txlen characters and the cursor
  if (Sbox) Shade(xx - 2, yy - 2, right + 3, yy + fheight + 3, true);
  SetTextJustify(0, 2);
  SetFillStyle(1, dark);
  Bar(xx, yy, right + 1, yy + fheight + 1);
  MoveTo(xx + 1, yy + 1);

  SetColor(light);
  OutText(start.substr(0, txlen));
  uint8_t key = ' ';
  auto accepted = [](uint8_t k) {
    return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || k == '-';
  };
  const std::string text =
      EntryKeys(start.substr(0, txlen), {fwidth, fheight, light, dark, txlen, accepted}, key);
  return key == 13 ? text : "";
}

}  // namespace kyvo
