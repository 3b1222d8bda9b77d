// The line and bar tools.
#include <cstdlib>
#include <utility>

#include "editor/kyvo.h"
#include "editor/tools.h"

namespace kyvo {

std::vector<Cell> LineCells(int16_t lxs, int16_t lys, int16_t lxe, int16_t lye) {
  if (lxs == lxe && lys == lye) return {{lxs, lys}};
  int diy = lye - lys, dix = lxe - lxs;
  auto exchange = [&] {
    std::swap(lxs, lxe);
    std::swap(lys, lye);
    diy = lye - lys;
    dix = lxe - lxs;
  };
  // Afterwards the major axis runs forwards.
  if (diy < 0 && lys - lye > dix) exchange();
  if (dix < 0 && lxs - lxe > diy) exchange();
  std::vector<Cell> cells;
  // The slope is a stored real: that storage decides the products that would be exactly a half.
  if (diy <= dix) {
    const long double Stigning = Real40(static_cast<long double>(diy) / dix);
    for (int x = lxs; x <= lxe; x++)
      cells.push_back(
          {static_cast<int16_t>(x), static_cast<int16_t>(lys + RoundEven(Stigning * (x - lxs)))});
  } else {
    const long double Stigning = Real40(static_cast<long double>(dix) / diy);
    for (int y = lys; y <= lye; y++)
      cells.push_back(
          {static_cast<int16_t>(lxs + RoundEven(Stigning * (y - lys))), static_cast<int16_t>(y)});
  }
  return cells;
}

std::vector<Cell> BarCells(int16_t bxs, int16_t bys, int16_t bxe, int16_t bye) {
  const int Sx = bxs < bxe ? 1 : -1, Sy = bys < bye ? 1 : -1;
  std::vector<Cell> cells;
  int r = bys;
  for (int j = 0; j <= std::abs(bye - bys); j++, r += Sy) {
    int c = bxs;
    for (int i = 0; i <= std::abs(bxe - bxs); i++, c += Sx)
      cells.push_back({static_cast<int16_t>(c), static_cast<int16_t>(r)});
  }
  return cells;
}

namespace {

// The locals a drag shares with its painter: the press cell, the end cell of the last band
// and the pass flags (erase and final are never both set).
struct RubberBand {
  Kyvo& k;
  int16_t cs = 0, rs = 0, ce = 0, re = 0;
  bool Slett = false, Ok = false;

  int16_t CellX(uint16_t x) const { return static_cast<int16_t>(uint16_t(x - k.xs - 2) / k.Res); }
  int16_t CellY(uint16_t y) const { return static_cast<int16_t>(uint16_t(y - k.ys - 2) / k.Res); }

  void Plot(Cell p) {
    const uint16_t px = static_cast<uint16_t>(k.sxs + p.c), py = static_cast<uint16_t>(k.sys + p.r);
    k.SetFillStyle(1, Slett ? k.GetPixel(px, py) : k.RedColor);
    if (Ok)
      k.DrawPixelSm(px, py);
    else
      k.CellBar(static_cast<uint16_t>(p.c), static_cast<uint16_t>(p.r));
  }

  // Runs the drag from the press at (xpos, ypos) until the button is released.
  template <class Painter>
  void Run(Painter&& Tegn) {
    // The pointer stays hidden for the whole drag: the band is the only feedback.
    k.Gjempeker();
    k.MusOmraade(static_cast<uint16_t>((k.xs + 2) * 4 + 2), static_cast<uint16_t>(k.ys + 2),
                 static_cast<uint16_t>((k.xe - 2) * 4), static_cast<uint16_t>(k.ye - 2));
    cs = CellX(k.xpos);
    rs = CellY(k.ypos);
    do {
      k.xpos = static_cast<uint16_t>(k.MusX() / 4);
      k.ypos = k.MusY();
      Slett = false;
      ce = CellX(k.xpos);
      re = CellY(k.ypos);
      Tegn();
      // Quotients of screen coordinates, not cells: a new band every Res pixels of motion.
      while ((k.MusX() / 4) / k.Res == k.xpos / k.Res && k.MusY() / k.Res == k.ypos / k.Res &&
             k.Musknapp() != 0) {
      }
      if (k.Musknapp() != 0)
        Slett = true;
      else
        Ok = true;
      Tegn();
    } while (!Ok);
    k.Vispeker(k.White);
    k.DrawIcon();
    k.MainMouse();
  }
};

}  // namespace

void Kyvo::Drawline() {
  RubberBand d{*this};
  auto Tegnlinjen = [&d] {
    for (Cell p : LineCells(d.cs, d.rs, d.ce, d.re)) d.Plot(p);
  };
  d.Run(Tegnlinjen);
}

void Kyvo::DrawBar() {
  RubberBand d{*this};
  auto TegnBar = [&d] {
    for (Cell p : BarCells(d.cs, d.rs, d.ce, d.re)) d.Plot(p);
  };
  d.Run(TegnBar);
}

}  // namespace kyvo
