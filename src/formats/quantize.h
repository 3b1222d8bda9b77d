// A true-colour picture's own colours as a palette (exactly, or reduced), the Floyd-Steinberg
// matching to a palette, each of a whole picture or a row at a time, and how far a palette moves
// a picture's colours.
// Colours are 8-bit samples >> 2, compared as FinnFarge compares them: by the sum of the
// differences of the three 6-bit levels.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/types.h"
#include "formats/bmp.h"
#include "formats/picture.h"

namespace kyvo {

// How far the opaque pixels are from the entries that they were given.
struct ColourError {
  int64_t pixels = 0, total = 0;  // pixels measured and the sum of their errors
  int largest = 0;
  double Mean() const { return pixels == 0 ? 0.0 : static_cast<double>(total) / pixels; }
};

// Pixels are clear when clear >= 0 and their alpha is below 128: they get index clear, are
// not measured and take no part in choosing colours. With clear < 0, alpha is not looked at.
ColourError MeasureError(const std::vector<Rgba8>& px, const std::vector<uint8_t>& index,
                         const VGAPaletteType& pal, int clear);

// Floyd-Steinberg: each pixel the nearest entry (FinnFarge) to its colour plus the error
// carried from the pixels before it, 7/16 to the right and 3/16, 5/16 and 1/16 to the row
// below; left to right on every row. An opaque pixel never takes the clear entry.
std::vector<uint8_t> DitherToPalette(const std::vector<Rgba8>& px, int64_t width,
                                     const VGAPaletteType& pal, int clear);

// The errors that dithering carries to the next pixels, in sixteenths of a level: for the row
// being matched and the one below it, a slot either side.
struct Carries {
  explicit Carries(int64_t width) : here(static_cast<size_t>(width) + 2), below(here) {}
  std::vector<std::array<int, 3>> here, below;
};

// Rows of a picture matched to pal as they come, the top row first: clear pixels get clear,
// the others the nearest entry but clear (FinnFarge), or dithered as DitherToPalette does.
// How far the opaque pixels moved is summed in error.
class PaletteMatch {
 public:
  PaletteMatch(const VGAPaletteType& pal, int64_t width, int clear, bool dither);
  void Row(const Rgba8* px, uint8_t* out);
  ColourError error;

 private:
  const VGAPaletteType& pal;
  int clear;
  bool dither;
  NearestColour nearest;
  Carries carry;
  std::vector<int> got;
};

struct OwnColours {
  VGAPaletteType pal{};        // entries that no pixel uses are black
  std::vector<uint8_t> index;  // each pixel's entry
  int colours = 0;             // distinct colours after the 6-bit rule, a clear one counted
  int used = 0;                // entries in use, the clear one counted
  ColourError error;           // 0 unless colours were merged
  int Merged() const { return colours - used; }
};

// At most maxColours distinct colours (the clear one counted) become the palette as they
// are; more are reduced to maxColours (ReduceColours), each pixel then taking the nearest
// entry (or dithered, carrying less error than DitherToPalette: see OwnPaletteMaker::Limits).
// Entries go in the order in which the pixels, row by row, first use them, the clear entry (black)
// at index clear, when a pixel is clear.
OwnColours OwnPalette(const std::vector<Rgba8>& px, int64_t width, int maxColours, int clear,
                      bool dither);

// OwnPalette of the pixels of several pictures, which need not be held: every row of every
// picture is counted, then the entries chosen, then the same rows are mapped in the same order,
// each picture's after its Start. Entries are numbered as the mapped pixels first use them.
class OwnPaletteMaker {
 public:
  OwnPaletteMaker(int maxColours, int clear, bool dither);
  ~OwnPaletteMaker();
  void Count(const Rgba8* px, size_t n);
  void Choose();
  void Start(int64_t width);
  // A row of the width given to Start, with the rows above and below it (nullptr at the edges
  // of its picture), which dithering looks at.
  void Map(const Rgba8* px, const Rgba8* above, const Rgba8* below, uint8_t* out);
  OwnColours Result() const;  // all but the index

 private:
  void Limits(const Rgba8* px, const Rgba8* above, const Rgba8* below);
  struct Work;
  std::unique_ptr<Work> w;
};

}  // namespace kyvo
