// kyvo-colour-error PICTURE REDUCED: how far an indexed picture (another tool's reduction,
// or an export of kyvo-convert's) moves the colours of the true-colour picture it was made
// from, measured as import measures its own reductions. Prints the mean and the largest.
#include <cstdio>
#include <cstdlib>

#include "formats/picture.h"
#include "formats/quantize.h"

int main(int argc, char** argv) {
  using namespace kyvo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: kyvo-colour-error PICTURE REDUCED\n");
    return 2;
  }
  auto read = [](const char* path) {
    auto p = ReadPicture(path);
    if (!p.ok()) {
      std::fprintf(stderr, "kyvo-colour-error: %s: %s\n", path, p.error.Reason().c_str());
      std::exit(1);
    }
    return *p;
  };
  const Picture picture = read(argv[1]), reduced = read(argv[2]);
  if (picture.indexed || !reduced.indexed || picture.width != reduced.width ||
      picture.height != reduced.height) {
    std::fprintf(stderr,
                 "kyvo-colour-error: wants a true-colour picture and an indexed one "
                 "of its size\n");
    return 1;
  }
  VGAPaletteType pal{};
  for (size_t i = 0; i < reduced.palette.size(); i++) {
    const Rgb8& c = reduced.palette[i];
    pal[i] = {static_cast<uint8_t>(c.r >> 2), static_cast<uint8_t>(c.g >> 2),
              static_cast<uint8_t>(c.b >> 2)};
  }
  // Clear pixels of the picture (alpha below 128) are not measured; any clear index says so.
  const ColourError e = MeasureError(picture.rgba, reduced.index, pal, 0);
  std::printf("%.3f %d\n", e.Mean(), e.largest);
  return 0;
}
