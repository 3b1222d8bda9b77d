// A true-colour picture's own colours as a palette (exactly, or reduced), the
// Floyd-Steinberg matching to a palette, and how far a palette moves a picture's colours.
// Colours are 8-bit samples >> 2, compared as FinnFarge compares them: by the sum of the
// differences of the three 6-bit levels.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/bmp.h"
#include "base/types.h"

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
// below; left to right on every row.
std::vector<uint8_t> DitherToPalette(const std::vector<Rgba8>& px, int64_t width,
                                     const VGAPaletteType& pal, int clear);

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
// entry, or dithered carrying less than DitherToPalette does: at most twice the mean error
// on an axis (a level at least), a level from a pixel 3 levels from a neighbour. Entries go
// in the order in which the pixels, row by row, first use them, the clear entry (black) at
// index clear, when a pixel is clear.
OwnColours OwnPalette(const std::vector<Rgba8>& px, int64_t width, int maxColours, int clear,
                      bool dither);

}  // namespace kyvo
