// Mirrors, scrolls and rotations.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "editor/kyvo.h"
#include "editor/tools.h"

namespace kyvo {

// The mirrors take a snapshot like the scrolls, so that undo takes back the mirror alone.
void Kyvo::MirrorLeftRight() {
  GetUndo();
  Gjempeker();
  // Whole columns move as blocks.
  ImageBlock BitGraph(ImageSize(0, 0, 0, BoxHeight - 1)), Buff(BitGraph.size());
  for (int i = 0; i < BoxWidth / 2; i++) {
    const int a = sxs + i, b = sxs + BoxWidth - 1 - i;
    GetImage(a, sys, a, sys + BoxHeight - 1, BitGraph);
    GetImage(b, sys, b, sys + BoxHeight - 1, Buff);
    PutImage(a, sys, Buff, 0);
    PutImage(b, sys, BitGraph, 0);
  }
  Vispeker(White);
  DrawIcon();
}

void Kyvo::MirrorUpDown() {
  GetUndo();
  Gjempeker();
  ImageBlock BitGraph(ImageSize(0, 0, BoxWidth - 1, 0)), Buff(BitGraph.size());
  for (int i = 0; i < BoxHeight / 2; i++) {
    const int a = sys + i, b = sys + BoxHeight - 1 - i;
    GetImage(sxs, a, sxs + BoxWidth - 1, a, BitGraph);
    GetImage(sxs, b, sxs + BoxWidth - 1, b, Buff);
    PutImage(sxs, a, Buff, 0);
    PutImage(sxs, b, BitGraph, 0);
  }
  Vispeker(White);
  DrawIcon();
}

namespace {

struct Rect {
  int x1, y1, x2, y2;
};

// Moves the part one pixel to (px, py) and draws the vacated line in BackColor; nothing wraps.
void Scroll(Kyvo& k, Rect part, int px, int py, Rect vacated) {
  k.GetUndo();
  k.Gjempeker();
  ImageBlock BitGraph(Graph::ImageSize(part.x1, part.y1, part.x2, part.y2));
  k.GetImage(part.x1, part.y1, part.x2, part.y2, BitGraph);
  k.PutImage(px, py, BitGraph, 0);
  k.SetColor(k.BackColor);
  k.Line(vacated.x1, vacated.y1, vacated.x2, vacated.y2);
  k.Vispeker(k.White);
  k.DrawIcon();
  // One click, one pixel.
  k.WaitRelease();
}

}  // namespace

void Kyvo::ScrollLeft() { Scroll(*this, {sxs + 1, sys, sxe, sye}, sxs, sys, {sxe, sys, sxe, sye}); }
void Kyvo::ScrollRight() {
  Scroll(*this, {sxs, sys, sxe - 1, sye}, sxs + 1, sys, {sxs, sys, sxs, sye});
}
void Kyvo::ScrollUp() { Scroll(*this, {sxs, sys + 1, sxe, sye}, sxs, sys, {sxs, sye, sxe, sye}); }
void Kyvo::ScrollDown() {
  Scroll(*this, {sxs, sys, sxe, sye - 1}, sxs, sys + 1, {sxs, sys, sxe, sys});
}

Turn::Turn(uint16_t W, uint16_t H, long double Ang)
    : Angle(Real40(Ang * (std::numbers::pi_v<long double> / 180) * -1)),
      Cx(Real40(W / 2.0L)),
      Cy(Real40(H / 2.0L)),
      Cx2(Real40((W - 1) / 2.0L)),
      Cy2(Real40((H - 1) / 2.0L)),
      s(std::sin(Angle)),
      c(std::cos(Angle)) {}

// Adding the centre before truncating picks the nearest source pixel; truncation towards zero
// also sends coordinates between -1 and 0 to the first column or row.
Turn::Offset Turn::Source(uint16_t xx, uint16_t yy) const {
  return {TruncZ(c * (xx - Cx2) - s * (yy - Cy2) + Cx),
          TruncZ(s * (xx - Cx2) + c * (yy - Cy2) + Cy)};
}

void Kyvo::Rotate(long double Ang) {
  GetUndo();
  SaveCurrent(Current);
  Gjempeker();
  // The cleared view area receives the result; the image box stays the untouched source.
  SetFillStyle(1, Black);
  Bar(150, 20, 486, 360);
  const Turn t(BoxWidth, BoxHeight, Real40(Ang));
  if (t.Angle != 0) {
    for (uint16_t yy = 0; yy < BoxHeight; yy++)
      for (uint16_t xx = 0; xx < BoxWidth; xx++) {
        const Turn::Offset o = t.Source(xx, yy);
        const auto x = static_cast<uint16_t>(sxs + o.dx), y = static_cast<uint16_t>(sys + o.dy);
        if (sxs <= x && x <= sxe && sys <= y && y <= sye)
          PutPixel(150 + xx, 20 + yy, GetPixel(x, y));
      }
    GetImage(150, 20, 150 + sxe - sxs, 20 + sye - sys, Current->Iconpeker);
  }
  Vispeker(White);
  DrawBorders();
  ShowCurrent();
}

std::optional<long double> ValReal(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  auto sign = [&] {
    if (i < n && (text[i] == '-' || text[i] == '+')) i++;
  };
  auto digits = [&] {
    const size_t from = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) i++;
    return i > from;
  };
  sign();
  if (!digits()) return std::nullopt;
  if (i < n && text[i] == '.') {
    i++;
    if (!digits()) return std::nullopt;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    i++;
    sign();
    if (!digits()) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // The largest 6-byte real: 40 significant bits, exponent at most 2^126.
  static const long double RealMax = std::ldexp(2.0L - std::ldexp(1.0L, -39), 126);
  const long double v = Real40(std::strtold(text.c_str(), nullptr));
  if (!(std::fabs(v) <= RealMax)) return std::nullopt;
  return v;
}

void Kyvo::FreeRotate() {
  Gjempeker();
  // The window lies inside the view area, which Rotate clears.
  ShadeWindow(220, 200, 420, 280, "Free Rotate", White);
  SetColor(Black);
  SetTextJustify(0, 2);
  OutTextXY(240, 242, "Angle:");
  const std::string AngStr = LesStreng(302, 242, 8, 8, 4, true);
  const long double Angle = ValReal(AngStr).value_or(0);
  Vispeker(White);
  Rotate(Angle);
}

}  // namespace kyvo
