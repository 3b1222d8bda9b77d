// The flood fill of a whole 64 x 64 object in each draw mode, a free rotation of one, one
// Ctrl+Z on one, and the memory of full undo histories.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <list>

#include "editor/kyvo.h"
#include "machine/script/script_machine.h"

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

// State n of a 64 x 64 object: it differs from state n - 1 in every pixel, or, as after a
// short stroke, in 8 more pixels.
ImageBlock Step64(int n, bool everyPixel) {
  ImageBlock b = NewBlock(64, 64, 0);
  for (int i = 0; i < 64 * 64; i++)
    b[4 + i] = static_cast<uint8_t>(everyPixel ? n + i : (i / 8 <= n % 512 ? 1 + i / 8 : 0));
  return b;
}

// Ctrl+Z as the key runs it: the object taken from the screen, the step, the box and the view
// drawn again. Each timed step back is followed by an untimed step forward.
void CtrlZ64(benchmark::State& state) {
  Editing e;
  const bool everyPixel = state.range(0) == 0;
  for (int n = 1; n <= 256; n++) {
    e.k.GetUndo();
    e.k.PutImage(e.k.sxs, e.k.sys, Step64(n, everyPixel), 0);
  }
  e.k.GetUndo();
  for (auto _ : state) {
    e.k.HistoryStep(true);
    state.PauseTiming();
    e.k.HistoryStep(false);
    state.ResumeTiming();
  }
}
BENCHMARK(CtrlZ64)->ArgName("stroke")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Heap bytes in use, as the allocator counts them (its own bookkeeping included).
size_t HeapInUse() { return mallinfo2().uordblks; }

// Objects of 64 x 64, each with a history of 256 steps: the bytes the histories report and
// the heap they take.
void HistoryMemory(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const bool everyPixel = state.range(1) == 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    std::list<UndoHistory> h(objects);
    for (UndoHistory& one : h)
      for (int n = 0; n <= 256; n++) one.Record(Step64(n, everyPixel));
    size_t bytes = 0;
    for (const UndoHistory& one : h) bytes += one.Bytes();
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["heap_bytes"] = static_cast<double>(HeapInUse() - before);
  }
}
BENCHMARK(HistoryMemory)
    ->ArgNames({"objects", "stroke"})
    ->Args({1, 0})
    ->Args({256, 0})
    ->Args({1, 1})
    ->Args({256, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyvo
