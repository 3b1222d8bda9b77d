// One picture type for every picture file the tools read (PNG, BMP of every kind), and the
// mapping of its pixels to a palette's indices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/types.h"
#include "formats/bmp.h"

namespace kyvo {

constexpr int32_t MaxSheetSide = 16384;

// A picture as a file holds it, top row first.
struct Picture {
  int32_t width = 0, height = 0;
  std::string format;  // "PNG" or "BMP"
  int depth = 0;       // bits per pixel as stored (PNG: bit depth x channels)
  std::string kind;    // e.g. "8-bit indexed", "24-bit RGB", "RLE8",
                       // "16-bit grey+alpha, interlaced"
  bool indexed = false;
  std::vector<Rgb8> palette;   // indexed: the colours the file holds (at most 256)
  std::vector<uint8_t> index;  // indexed: width x height indices
  std::vector<Rgba8> rgba;     // not indexed: width x height samples, 8 bits each
  int transparentIndex = -1;   // indexed PNG whose tRNS makes exactly one entry clear
};

// PNG, any colour type and depth, samples as stored (gamma and colour chunks change nothing, a
// 16-bit sample is its high byte); refusals are IoError{"read", name, 0, reason}. Pictures
// wider or higher than maxSide, or larger than the file could hold, are refused before
// anything is allocated. The pixels go to sink as they are read, the rows no further than it
// wants; without a sink, only what comes before the image data is read: the picture's
// description, with no samples.
IoResult<Picture> DecodePng(const ByteSource& bytes, int32_t maxSide, PixelSink* sink);
// The whole picture, its pixels kept.
IoResult<Picture> DecodePng(const std::vector<uint8_t>& bytes, const std::string& name,
                            int32_t maxSide = MaxSheetSide);

// BMP or PNG by its first bytes, read from a file a part at a time (the shared read helpers
// of base/files.h), up to MaxSheetSide on each side; a BMP refusal carries the BMP reader's own
// message. Without pixels, the header only.
IoResult<Picture> ReadPicture(const std::string& path, bool pixels = true);
// ReadPicture handing the pixels to sink (DecodePng, ReadBmpRows) instead of keeping them.
IoResult<Picture> ReadPicture(const std::string& path, PixelSink& sink);

// "W x H", a size as messages write it.
std::string SizeText(int64_t w, int64_t h);
// A count as messages write it: "1 colour", "2 colours".
std::string Plural(size_t n, const std::string& one, const std::string& many);

// FinnFarge on 8-bit levels >> 2, remembered for each colour: pictures repeat few colours.
// With skip, the nearest of the other 255 entries by the same rule.
class NearestColour {
 public:
  explicit NearestColour(const VGAPaletteType& palette, int skip = -1);
  uint8_t operator()(uint8_t r, uint8_t g, uint8_t b);

 private:
  VGAPaletteType pal;
  int skip;
  std::vector<int16_t> memo;  // by the three 6-bit levels; -1 until asked
};

// Indices in pal: indexed pictures keep theirs; other pixels with alpha < 128 become
// transparent, the rest the nearest entry but transparent by FinnFarge on levels >> 2 (lookups
// cached).
std::vector<uint8_t> MapToPalette(const Picture& pic, const VGAPaletteType& pal,
                                  uint8_t transparent);

}  // namespace kyvo
