// A picture's own palette: the time it takes, and how far it moves the colours, against
// matching to the built-in palette. The counters are the figures behind import's warning.
#include <benchmark/benchmark.h>

#include "formats/colour.h"
#include "formats/picture.h"
#include "formats/quantize.h"

namespace kyvo {
namespace {

// The test suites' most colourful pictures, and a 640 x 480 one of about 60,000 colours.
Picture Load(const std::string& name) {
  if (name == "640x480") {
    Picture p;
    p.width = 640, p.height = 480;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++)
        p.rgba.push_back({static_cast<uint8_t>(x * 255 / 639), static_cast<uint8_t>(y * 255 / 479),
                          static_cast<uint8_t>((x * y) % 97 + (x ^ y) % 64)});
    return p;
  }
  auto p = ReadPicture(std::string(KYVO_TEST_DATA) + "/" + name);
  return p.ok() ? *p : Picture{};
}

const char* const Pictures[] = {"bmpsuite/g/rgb24.bmp",  "bmpsuite/g/rgb16.bmp",
                                "pngsuite/basn2c16.png", "pngsuite/f00n2c08.png",
                                "pngsuite/ccwn2c08.png", "pngsuite/tbrn2c08.png",
                                "pngsuite/basn0g08.png", "640x480"};

void OwnColours256(benchmark::State& state) {
  const Picture p = Load(Pictures[state.range(0)]);
  if (p.rgba.empty()) return state.SkipWithError("not a true-colour picture");
  state.SetLabel(Pictures[state.range(0)]);
  OwnColours own;
  for (auto _ : state) own = OwnPalette(p.rgba, p.width, 256, 0, false);
  const VGAPaletteType builtIn = BuiltInPalette();
  const ColourError matched = MeasureError(p.rgba, MapToPalette(p, builtIn, 0), builtIn, 0);
  state.counters["colours"] = own.colours;
  state.counters["own_mean"] = own.error.Mean();
  state.counters["own_max"] = own.error.largest;
  state.counters["builtin_mean"] = matched.Mean();
  state.counters["builtin_max"] = matched.largest;
}
BENCHMARK(OwnColours256)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// The pictures of bench/pictures reduced to 256 and 16 colours, plain and dithered: the
// time, and the mean error that bench/pngquant.sh sets beside pngquant's.
const char* const Photos[] = {"astronaut", "chelsea", "coffee",    "hubble",
                              "rocket",    "smooth",  "teleporter"};

void OwnColoursOfBenchPictures(benchmark::State& state) {
  const std::string name = Photos[state.range(0)];
  auto p = ReadPicture(std::string(KYVO_BENCH_PICTURES) + "/" + name + ".png");
  if (!p.ok()) return state.SkipWithError("no picture");
  const int colours = static_cast<int>(state.range(1));
  const bool dither = state.range(2) != 0;
  state.SetLabel(name + (dither ? " dithered" : ""));
  OwnColours own;
  for (auto _ : state) own = OwnPalette(p->rgba, p->width, colours, 0, dither);
  state.counters["mean"] = own.error.Mean();
  state.counters["max"] = own.error.largest;
}
BENCHMARK(OwnColoursOfBenchPictures)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {256, 16}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void DitherToBuiltIn(benchmark::State& state) {
  const Picture p = Load("640x480");
  const VGAPaletteType builtIn = BuiltInPalette();
  for (auto _ : state) benchmark::DoNotOptimize(DitherToPalette(p.rgba, p.width, builtIn, 0));
}
BENCHMARK(DitherToBuiltIn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyvo
