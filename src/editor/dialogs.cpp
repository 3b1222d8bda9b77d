// The editor's dialogs: size, number entry, yes/no.
#include <string>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// A custom size: 0 (Esc or nothing typed) gives 16, at most 64, odd rounds up to even.
uint16_t CustomSide(int16_t typed) {
  uint16_t v = typed == 0 ? 16 : typed > 64 ? 64 : static_cast<uint16_t>(typed);
  return static_cast<uint16_t>(v + v % 2);
}

}  // namespace

void Kyvo::ChooseSize() {
  static const char* const Labels[5] = {"8x8", "16x16", "32x32", "64x64", "Custom"};
  static constexpr uint16_t Sides[4] = {8, 16, 32, 64};

  Gjempeker();
  SetFillStyle(1, Black);
  Bar(150, 20, 486, 360);
  SetTextStyle(0, 0, 2);
  SetTextJustify(1, 1);
  Shade(190, 30, 450, 340, false);
  for (int i = 0; i < 5; i++) Shade(210, 80 + 50 * i, 430, 120 + 50 * i, false);
  SetColor(Black);
  OutTextXY(320, 60, "Choose Size");
  for (int i = 0; i < 5; i++) OutTextXY(320, 100 + 50 * i, Labels[i]);
  SetTextJustify(0, 2);
  BoxWidth = BoxHeight = 8;

  Vispeker(White);
  for (;;) {
    TrackPointer();
    if (Musknapp() == 1 || KeyPressed()) break;
  }
  if (KeyPressed()) {
    Tast = ReadKey();
    // An extended key's scan code goes with it, so the editor does not take it as a command.
    if (Tast == 0 && KeyPressed()) ReadKey();
    BoxWidth = BoxHeight = 16;
  } else {
    xpos = FMusX;
    ypos = FmusY;
    int option = -1;  // the box whose inside was clicked
    for (int i = 0; i < 5; i++)
      if (xpos >= 211 && xpos <= 429 && ypos >= 81 + 50 * i && ypos <= 119 + 50 * i) option = i;
    if (option >= 0 && option < 4) {
      BoxWidth = BoxHeight = Sides[option];
    } else if (option == 4) {
      // The pointer stays hidden while the sides are typed: the fields lie where it may be.
      Gjempeker();
      SetFillStyle(1, Black);
      Bar(150, 20, 486, 360);
      Shade(190, 260, 450, 340, false);
      SetTextJustify(0, 2);
      SetColor(Black);
      OutTextXY(220, 280, "Width:");
      OutTextXY(220, 310, "Height:");
      Shade(350, 270, 410, 295, true);
      SetFillStyle(1, Black);
      Bar(352, 272, 408, 293);
      Shade(350, 300, 410, 325, true);
      SetFillStyle(1, Black);
      Bar(352, 302, 408, 323);
      BoxWidth = CustomSide(LesTall(355, 274));
      BoxHeight = CustomSide(LesTall(355, 304));
      Vispeker(White);
    }
  }

  // The view must fit the canvas; the dialog never raises the zoom.
  if ((Res + 1) * BoxWidth >= 330 || (Res + 1) * BoxHeight >= 330)
    Res = static_cast<uint8_t>(BoxWidth > BoxHeight ? 330 / BoxWidth : 330 / BoxHeight);
  DrawBorders();
  SetTextStyle(0, 0, 1);
  WaitRelease();
}

int16_t Kyvo::LesTall(int16_t x, int16_t y) {
  SetTextJustify(0, 2);
  MoveTo(x, y);
  Tast = ' ';
  auto digit = [](uint8_t k) { return k >= '0' && k <= '9'; };
  const std::string text = EntryKeys("", {16, 16, White, Black, 2, digit}, Tast);
  if (Tast == 27 || text.empty()) return 0;
  return static_cast<int16_t>(std::stoi(text));
}

bool Kyvo::Quizbox(int16_t x, int16_t y, const std::string& txt) {
  Gjempeker();
  ImageBlock under(ImageSize(x, y, x + 100, y + 45));
  GetImage(x, y, x + 100, y + 45, under);
  ShadeWindow(x, y, x + 100, y + 45, txt, White);
  SetColor(Black);
  SetTextJustify(1, 1);
  bool result = false;
  Tast = 'N';
  // The two buttons: YES from x + 5, NO from x + 52; sunken with the label moved while pressed.
  auto button = [&](int left, const char* label, bool pressed) {
    Shade(x + left, y + 23, x + left + 43, y + 40, pressed);
    SetColor(Black);
    OutTextXY(x + left + 22 + pressed, y + 33 + pressed, label);
  };
  button(5, "YES", false);
  button(52, "NO", false);

  // The press or key that opened the box, and keys typed ahead of it, are not the answer.
  for (;;) {
    if (KeyPressed())
      ReadKey();
    else if (Musknapp() == 0)
      break;
  }
  Vispeker(White);
  bool clicked = false;
  for (;;) {
    TrackPointer();
    if (Musknapp() == 1) {
      clicked = true;
      break;
    }
    if (KeyPressed()) break;
  }
  if (KeyPressed()) {
    Tast = ReadKey();
    if (Tast == 0 && KeyPressed()) ReadKey();  // an extended key's scan code
  }
  const bool onYes = FMusX > x + 5 && FMusX < x + 48 && FmusY > y + 23 && FmusY < y + 40;
  result = (clicked && onYes) || Upper(Tast) == 'Y';

  Gjempeker();
  button(result ? 5 : 52, result ? "YES" : "NO", true);
  Vispeker(White);
  WaitRelease();
  Gjempeker();
  button(result ? 5 : 52, result ? "YES" : "NO", false);
  SetTextJustify(0, 2);
  PutImage(x, y, under, 0);
  Vispeker(White);
  return result;
}

}  // namespace kyvo
