// The canvas repaint and the editor loop while a stroke paints.
#include <benchmark/benchmark.h>

#include "editor/kyvo.h"
#include "machine/script/script_machine.h"

namespace kyvo {
namespace {

// A hand on the mouse: while the stroke lasts, every button reading moves the pointer on to
// the next cell of the object and reports the left button held.
struct Hand : ScriptMachine {
  int strokeLeft = 0;
  std::vector<std::pair<int, int>> path;
  size_t at = 0;
  uint16_t MouseX() override { return mouse.x; }
  uint16_t MouseY() override { return mouse.y; }
  uint16_t MouseButtons() override {
    if (strokeLeft <= 0) return 0;
    strokeLeft--;
    mouse.MoveToPixel(path[at].first, path[at].second);
    at = (at + 1) % path.size();
    return 1;
  }
  bool KeyPressed() override { return false; }
};

struct Editing {
  Hand m;
  Kyvo k{m, {}};
  explicit Editing(uint16_t side) {
    k.OpenScreen();
    k.BoxWidth = k.BoxHeight = side;
    if ((k.Res + 1) * side >= 330) k.Res = static_cast<uint8_t>(330 / side);
    k.DrawBorders();
    k.ResetList();
    k.MakeBuffers();
    for (int r = 0; r < side; r++)
      for (int c = 0; c < side; c++) {
        k.PutPixel(k.sxs + c, k.sys + r, static_cast<uint8_t>(c * 3 + r * 5));
        m.path.push_back({k.xs + 2 + c * k.Res + k.Res / 2, k.ys + 2 + r * k.Res + k.Res / 2});
      }
  }
};

void DrawIcon(benchmark::State& state) {
  Editing e(static_cast<uint16_t>(state.range(0)));
  e.k.Grid = state.range(1) != 0;
  e.k.DrawBorders();
  for (auto _ : state) e.k.DrawIcon();
}
BENCHMARK(DrawIcon)->Args({64, 0})->Args({64, 1})->Args({16, 0});

// One step of a pixel stroke: read the mouse, hide the pointer, paint one cell and one pixel,
// show the pointer. A pass runs a stroke of the whole object; the time is per step.
void StrokeStep(benchmark::State& state) {
  Editing e(64);
  e.k.DrawMode = static_cast<DModes>(state.range(0));
  e.k.Cstr = Real40(0.5L);
  e.k.Ostr = Real40(0.0625L);
  uint16_t omx = 10000, omy = 10000;
  const int steps = 64 * 64;
  for (auto _ : state) {
    e.m.strokeLeft = steps + 2;  // the pass reads the buttons twice before the stroke
    e.m.mouse.MoveToPixel(e.m.path[e.m.at].first, e.m.path[e.m.at].second);
    e.k.EditorPass(omx, omy);
  }
  state.counters["per_step"] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(StrokeStep)
    ->Arg(DNORMAL)
    ->Arg(DRANDOM)
    ->Arg(DTRANSP)
    ->Arg(DAVERAGE)
    ->Unit(benchmark::kMillisecond);

// A pass with the pointer still and nothing pressed: it must draw nothing.
void IdlePass(benchmark::State& state) {
  Editing e(64);
  uint16_t omx = 10000, omy = 10000;
  e.k.EditorPass(omx, omy);
  for (auto _ : state) e.k.EditorPass(omx, omy);
}
BENCHMARK(IdlePass);

}  // namespace
}  // namespace kyvo
