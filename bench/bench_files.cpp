// Object files of 256 objects of 64 x 64, and the cut-out of a 640 x 480 picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "formats/bmp.h"
#include "session.h"

namespace kyvo {
namespace {

// A script of the bench's own: a bad line is the bench's fault.
void Loaded(const IoResult<bool>& r) {
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.error.Reason().c_str());
    std::abort();
  }
}

// A sequence of 256 objects of 64 x 64 (1,050,112 bytes as a file).
struct FullList {
  test::Session s;
  Kyvo& k = *s.k;
  FullList() {
    Loaded(s.m.Load("wait 1000000"));
    s.StartEditing(64, 64);
    k.Liste.clear();
    for (int i = 0; i < 256; i++) {
      ImageBlock b = NewBlock(64, 64, static_cast<uint8_t>(i));
      k.Liste.push_back({static_cast<uint16_t>(b.size()), b});
    }
    k.Current = k.Liste.begin();
    k.LastIcon = 255;
    k.Filnavn = s.dir.File("FULL.KYV");
  }
};

// Writing goes through a temporary file that is flushed to the disk before the rename.
void SaveObjectFile(benchmark::State& state) {
  FullList f;
  for (auto _ : state)
    if (!f.k.SaveIcons().ok()) state.SkipWithError("save failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1050112);
}
BENCHMARK(SaveObjectFile)->Unit(benchmark::kMillisecond);

// Reading, checking every block and building the new list.
void LoadObjectFile(benchmark::State& state) {
  FullList f;
  if (!f.k.SaveIcons().ok()) state.SkipWithError("save failed");
  for (auto _ : state)
    if (!f.k.LoadIcon().ok()) state.SkipWithError("load failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1050112);
}
BENCHMARK(LoadObjectFile)->Unit(benchmark::kMillisecond);

// A 640 x 480 picture with a 256-colour table, rows bottom first.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> b(1078 + 640 * 480);
  b[0] = 'B', b[1] = 'M', b[10] = 0x36, b[11] = 4, b[14] = 40;
  Put16(&b[18], 640);
  Put16(&b[22], 480);
  b[26] = 1, b[28] = 8;
  for (int i = 0; i < 256; i++)
    b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<uint8_t>(i);
  for (size_t i = 1078; i < b.size(); i++) b[i] = static_cast<uint8_t>(i * 13);
  return b;
}

void ReadPicture(benchmark::State& state) {
  test::TempDir dir;
  dir.Write("BIG.BMP", Picture());
  for (auto _ : state) {
    DosFile f;
    if (!f.Open("BIG.BMP").ok()) state.SkipWithError("open failed");
    auto pic = ReadBmp(FileSource(f, *f.Size()));
    if (!pic.ok() || !pic->refused.empty()) state.SkipWithError("read failed");
  }
}
BENCHMARK(ReadPicture)->Unit(benchmark::kMillisecond);

// The whole command: the selector, reading and showing the picture with colours matched to
// the palette, the frame following the mouse to the far corner, the click, and the redraw
// of the main screen.
void CutOutPass(benchmark::State& state) {
  test::Session s;
  test::ScopedEnv home("HOME", s.dir.path.string());
  Loaded(s.m.Load("wait 100000"));  // carries the start-up
  s.StartEditing(64, 64);
  s.dir.Write("BIG.BMP", Picture());
  const char* const steps = "click 250 175\nmove 300 200\nclick 600 440";
  Loaded(s.m.Load(steps));
  s.k->KlippFraFil(true);  // uses up the start-up's wait
  for (auto _ : state) {
    Loaded(s.m.Load(steps));
    s.k->KlippFraFil(true);
  }
  if (s.k->xpos != 576 || s.k->ypos != 416) state.SkipWithError("frame not at the far corner");
}
BENCHMARK(CutOutPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyvo
