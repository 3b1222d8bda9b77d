#include <algorithm>

#include "gfx/grafikk.h"

namespace kyvo {
namespace {

constexpr size_t MaxChars = 74;  // what fits across the screen in the 8 x 8 font

}  // namespace

std::string ShortenLeft(const std::string& s, size_t width) {
  return s.size() <= width ? s : ".." + s.substr(s.size() - (width - 2));
}

std::string Grafikk::MessageLine(const std::string& words, const std::string& path) {
  return words + ShortenLeft(path, MaxChars - std::min(words.size(), MaxChars - 3));
}

void Grafikk::MessageBox(const std::vector<std::string>& lines) {
  std::vector<std::string> text;
  for (const auto& l : lines) text.push_back(ShortenLeft(l, MaxChars));
  if (text.empty()) text.push_back("");
  size_t longest = 0;
  for (const auto& l : text) longest = std::max(longest, l.size());
  const int w = std::max<int>(100, 8 * static_cast<int>(longest) + 16);
  const int h = 45 + 10 * static_cast<int>(text.size() - 1);
  const int x = (ScreenW - w) / 2, y = (ScreenH - h) / 2;
  const int bx1 = x + w / 2 - 21, bx2 = x + w / 2 + 22, by1 = y + h - 22, by2 = y + h - 5;

  int savedH = textH, savedV = textV, savedSize = textSize;
  Gjempeker();
  ImageBlock under;
  GetImage(x, y, x + w, y + h, under);
  SetTextStyle(0, 0, 1);
  ShadeWindow(x, y, x + w, y + h, text[0], White);
  SetColor(Black);
  SetTextJustify(1, 2);
  for (size_t i = 1; i < text.size(); i++) OutTextXY(x + w / 2, y + 10 + 10 * static_cast<int>(i), text[i]);
  auto button = [&](bool pressed) {
    Shade(bx1, by1, bx2, by2, pressed);
    SetColor(Black);
    SetTextJustify(1, 1);
    OutTextXY((bx1 + bx2) / 2 + pressed, (by1 + by2) / 2 + 1 + pressed, "OK");
  };
  button(false);

  // Keys typed before the box appeared and the press that opened it are not the answer.
  for (;;) {
    if (KeyPressed()) ReadKey();
    else if (Musknapp() == 0) break;
  }
  Vispeker(White);
  for (;;) {
    TrackPointer();
    if (Musknapp() == 1) break;
    if (KeyPressed()) {
      uint8_t k = ReadKey();
      if (k == 13 || k == 27) break;
      if (k == 0 && KeyPressed()) ReadKey();  // an extended key's scan code
    }
  }
  Gjempeker();
  button(true);
  Vispeker(White);
  WaitRelease();
  Gjempeker();
  PutImage(x, y, under, 0);
  SetTextJustify(savedH, savedV);
  SetTextStyle(0, 0, savedSize);
  Vispeker(White);
}

}  // namespace kyvo
