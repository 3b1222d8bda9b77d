#include <algorithm>

#include "ui/grafikk.h"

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

// A window over the screen: what lies under it and the text settings come back on Close.
class Grafikk::Overlay {
 public:
  Overlay(Grafikk& g, int x1, int y1, int x2, int y2, const std::string& title)
      : g(g), x(x1), y(y1), h(g.textH), v(g.textV), size(g.textSize) {
    g.Gjempeker();
    g.GetImage(x1, y1, x2, y2, under);
    g.SetTextStyle(0, 0, 1);
    g.ShadeWindow(x1, y1, x2, y2, title, g.White);
  }
  void Close() {
    g.Gjempeker();
    g.PutImage(x, y, under, 0);
    g.SetTextJustify(h, v);
    g.SetTextStyle(0, 0, size);
    g.Vispeker(g.White);
  }

 private:
  Grafikk& g;
  int x, y, h, v, size;
  ImageBlock under;
};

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

  Overlay window(*this, x, y, x + w, y + h, text[0]);
  SetColor(Black);
  SetTextJustify(1, 2);
  for (size_t i = 1; i < text.size(); i++)
    OutTextXY(x + w / 2, y + 10 + 10 * static_cast<int>(i), text[i]);
  auto button = [&](bool pressed) {
    Shade(bx1, by1, bx2, by2, pressed);
    SetColor(Black);
    SetTextJustify(1, 1);
    OutTextXY((bx1 + bx2) / 2 + pressed, (by1 + by2) / 2 + 1 + pressed, "OK");
  };
  button(false);

  // Keys typed before the box appeared and the press that opened it are not the answer.
  for (;;) {
    if (KeyPressed())
      ReadKey();
    else if (Musknapp() == 0)
      break;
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
  window.Close();
}

void Grafikk::HelpWindow(const std::string& title, const std::vector<std::string>& lines) {
  auto heading = [](const std::string& l) { return !l.empty() && l[0] != ' '; };
  size_t longest = title.size();
  int h = 24;
  for (size_t i = 0; i < lines.size(); i++) {
    longest = std::max(longest, lines[i].size());
    h += 10 + (i > 0 && heading(lines[i]) ? 6 : 0);  // some room above each heading
  }
  const int w = std::min(8 * static_cast<int>(longest) + 23, ScreenW - 1);  // 77 characters
  const int x = (ScreenW - w) / 2, y = (ScreenH - h) / 2;
  Overlay window(*this, x, y, x + w, y + h, title);
  SetTextJustify(0, 2);
  int ty = y + 22;
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0 && heading(lines[i])) ty += 6;
    SetColor(heading(lines[i]) ? White : Black);
    OutTextXY(x + 12, ty, lines[i]);
    ty += 10;
  }
  WaitRelease();
  Vispeker(White);
  for (;;) {
    TrackPointer();
    if (Musknapp() != 0) {
      WaitRelease();  // the click that closes is no click on what lies under the window
      break;
    }
    if (KeyPressed()) {
      if (ReadKey() == 0 && KeyPressed()) ReadKey();
      break;
    }
  }
  window.Close();
}

}  // namespace kyvo
