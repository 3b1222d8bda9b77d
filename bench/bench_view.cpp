// The window's scaling: one whole frame (every row) written into a window-sized XRGB8888
// surface, as a present after a palette change draws it, at the sizes of common screens.
#include <benchmark/benchmark.h>

#include <random>

#include "machine/live/view.h"

namespace kyvo {
namespace {

void WholeFrame(benchmark::State& state, int w, int h, Scaling s) {
  std::vector<uint8_t> screen(ScreenW * ScreenH);
  std::array<uint32_t, 256> rgb{};
  std::mt19937 r(3);
  for (uint8_t& p : screen) p = static_cast<uint8_t>(r() % 16);  // areas of few colours
  for (uint32_t& c : rgb) c = 0xFF000000u | (r() & 0xFFFFFFu);
  View v;
  v.Layout(w, h, s);
  std::vector<uint32_t> surface(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    v.Forget();
    for (int y = std::max(0, v.y); y < std::min(h, v.y + v.h); y++)
      v.RowInto(y, screen.data(), rgb, &surface[static_cast<size_t>(y) * w + v.colFirst]);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * v.w * v.h);
}

BENCHMARK_CAPTURE(WholeFrame, Fit1366x768, 1366, 768, Scaling::Fit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrame, Fit1920x1080, 1920, 1080, Scaling::Fit)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrame, Whole1920x1080, 1920, 1080, Scaling::Whole)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrame, Fit3840x2160, 3840, 2160, Scaling::Fit)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyvo
