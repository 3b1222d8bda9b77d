// One picture type for every picture file the tools read (PNG, BMP of every kind), and the
// mapping of its pixels to a palette's indices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/bmp.h"
#include "gfx/dos.h"
#include "gfx/types.h"

namespace kyvo {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr int32_t MaxSheetSide = 16384;

// A picture as a file holds it, top row first.
struct Picture {
  int32_t width = 0, height = 0;
  std::string format;          // "PNG" or "BMP"
  int depth = 0;               // bits per pixel as stored (PNG: bit depth x channels)
  std::string kind;            // e.g. "8-bit indexed", "24-bit RGB", "RLE8",
                               // "16-bit grey+alpha, interlaced"
  bool indexed = false;
  std::vector<Rgb8> palette;   // indexed: the colours the file holds (at most 256)
  std::vector<uint8_t> index;  // indexed: width x height indices
  std::vector<Rgba8> rgba;     // not indexed: width x height samples, 8 bits each
  int transparentIndex = -1;   // indexed PNG whose tRNS makes exactly one entry clear
};

// PNG from bytes; refusals are IoError{"read", name, 0, reason}.
IoResult<Picture> DecodePng(const std::vector<uint8_t>& bytes, const std::string& name);

// BMP or PNG by its first bytes, read from a file (the shared read helpers of gfx/dos.h),
// up to MaxSheetSide on each side; a BMP refusal carries the BMP reader's own message.
IoResult<Picture> ReadPicture(const std::string& path);

// Indices in pal: indexed pictures keep theirs; other pixels with alpha < 128 become
// transparent, the rest the nearest entry by FinnFarge on levels >> 2 (lookups cached).
std::vector<uint8_t> MapToPalette(const Picture& pic, const VGAPaletteType& pal,
                                  uint8_t transparent);

}  // namespace kyvo
