// The flood fill of a whole 64 x 64 object in each draw mode, and a free rotation of one.
#include <benchmark/benchmark.h>

#include "editor/kyvo.h"
#include "gfx/script/script_machine.h"

namespace kyvo {
namespace {

// A mouse lying still with no button pressed, and no keys: reads never run out.
struct Still : ScriptMachine {
  uint16_t MouseX() override { return mouse.x; }
  uint16_t MouseY() override { return mouse.y; }
  uint16_t MouseButtons() override { return 0; }
  bool KeyPressed() override { return false; }
};

struct Editing {
  Still m;
  Kyvo k{m, {}};
  Editing() {
    k.OpenScreen();
    k.BoxWidth = k.BoxHeight = 64;
    k.Res = 330 / 64;
    k.DrawBorders();
    k.ResetList();
    k.MakeBuffers();
    k.Cstr = Real40(0.5L);
    k.Ostr = Real40(0.0625L);
  }
  void Plain(uint8_t colour) {
    k.SetFillStyle(1, colour);
    k.Bar(k.sxs, k.sys, k.sxe, k.sye);
  }
};

// One fill from the middle of an object of one colour, the redraw at the end included.
void FillWhole(benchmark::State& state) {
  Editing e;
  e.k.DrawMode = static_cast<DModes>(state.range(0));
  e.k.RedColor = 40;
  e.k.BackColor = 60;
  for (auto _ : state) {
    state.PauseTiming();
    e.Plain(100);
    state.ResumeTiming();
    e.k.FillErUp(static_cast<int16_t>(e.k.sxs + 32), static_cast<int16_t>(e.k.sys + 32));
  }
}
BENCHMARK(FillWhole)
    ->ArgName("mode")
    ->Arg(DNORMAL)
    ->Arg(DRANDOM)
    ->Arg(DTRANSP)
    ->Arg(DAVERAGE)
    ->Unit(benchmark::kMillisecond);

// Rotate(45): snapshot, sampling into the view area, and the redraw.
void Rotate45(benchmark::State& state) {
  Editing e;
  for (int r = 0; r < 64; r++)
    for (int c = 0; c < 64; c++) e.k.PutPixel(e.k.sxs + c, e.k.sys + r, (c * 3 + r * 5) & 255);
  for (auto _ : state) e.k.Rotate(45);
}
BENCHMARK(Rotate45)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyvo
