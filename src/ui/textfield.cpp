// The one-line text field.
#include "ui/grafikk.h"
#include "ui/blink.h"

namespace kyvo {

// Keyboard only: the pointer is neither read, hidden nor moved. Every character from
// ReadKey counts on its own, so an extended key's scan code may be taken as a letter.
std::string Grafikk::LesStreng(uint16_t xx, uint16_t yy, uint16_t fwidth, uint16_t fheight,
                               uint16_t txlen, bool Sbox, const std::string& start) {
  const int right = xx + (txlen + 1) * fwidth;  // room for txlen characters and the cursor
  if (Sbox) Shade(xx - 2, yy - 2, right + 3, yy + fheight + 3, true);
  SetTextJustify(0, 2);
  SetFillStyle(1, dark);
  Bar(xx, yy, right + 1, yy + fheight + 1);
  MoveTo(xx + 1, yy + 1);

  auto cursor = [&](uint8_t colour) {
    SetFillStyle(1, colour);
    Bar(GetX(), GetY(), GetX() + fwidth, GetY() + fheight);
  };
  std::string text = start.substr(0, txlen);
  SetColor(light);
  OutText(text);
  uint8_t key = ' ';
  CursorBlink blink(Ticks());
  while (key != 13 && key != 27) {
    if (KeyPressed()) {
      cursor(dark);
      key = ReadKey();
      if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
      const bool accepted = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == '-';
      if (accepted && text.size() < txlen) {
        text += static_cast<char>(key);
        SetColor(light);
        OutText(std::string(1, static_cast<char>(key)));
      } else if (key == 8 && !text.empty()) {
        const int x = GetX() - fwidth, y = GetY();
        SetColor(dark);
        OutTextXY(x, y, text.substr(text.size() - 1));
        MoveTo(x, y);
        text.pop_back();
      }
    }
    switch (blink.Step(Ticks())) {
      case CursorBlink::On:
        cursor(light);
        break;
      case CursorBlink::Off:
        cursor(dark);
        break;
      case CursorBlink::None:
        break;
    }
    m.WakeBy(blink.Due());
  }
  return key == 13 ? text : "";
}

}  // namespace kyvo
