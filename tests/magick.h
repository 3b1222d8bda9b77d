// Outside decoders for the picture reader tests: ImageMagick's (and netpbm's) samples of a
// picture file, and the comparison of a decoded picture with them.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/picture.h"

namespace kyvo::test {

using Sample = std::array<uint16_t, 4>;  // red, green, blue, alpha; 16 bits each

// The standard output of a shell command.
inline std::vector<uint8_t> Output(const std::string& command) {
  std::vector<uint8_t> out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.insert(out.end(), buf, buf + n);
  pclose(p);
  return out;
}

// ImageMagick's samples of what `source` writes to its standard output (a picture file by
// default): 8-bit samples come out as v x 257, 16-bit ones as stored. The colour space is
// relabelled, not converted: a gAMA of 1 would otherwise turn into sRGB levels.
inline std::vector<Sample> Magick(const std::string& path, const std::string& source = "cat") {
  const auto raw = Output(source + " '" + path + "' 2>/dev/null | convert - -set colorspace sRGB " +
                          "-depth 16 -endian LSB rgba:- 2>/dev/null");
  std::vector<Sample> px(raw.size() / 8);
  for (size_t i = 0; i < px.size(); i++)
    for (size_t c = 0; c < 4; c++)
      px[i][c] = static_cast<uint16_t>(raw[8 * i + 2 * c] | raw[8 * i + 2 * c + 1] << 8);
  return px;
}

// Where a picture's pixels differ from an outside decoder's, or "" when they agree. bits[c]
// is how many high bits of channel c to compare: readers widen narrow bit fields in their
// own ways. Indexed pictures are compared through their palette, where the transparent index
// is clear and every other entry opaque.
inline std::string Differs(const Picture& pic, const std::vector<Sample>& ref,
                           std::array<int, 4> bits = {8, 8, 8, 8}) {
  const size_t w = static_cast<size_t>(pic.width), n = w * static_cast<size_t>(pic.height);
  if (ref.size() != n) return "the outside decoder gives " + std::to_string(ref.size()) + " pixels";
  for (size_t i = 0; i < n; i++) {
    Rgba8 got;
    if (pic.indexed) {
      const uint8_t index = pic.index[i];
      const Rgb8 c = index < pic.palette.size() ? pic.palette[index] : Rgb8{};
      got = {c.r, c.g, c.b, static_cast<uint8_t>(index == pic.transparentIndex ? 0 : 255)};
    } else {
      got = pic.rgba[i];
    }
    const uint8_t mine[4] = {got.r, got.g, got.b, got.a};
    for (size_t c = 0; c < 4; c++) {
      const int keep = std::min(bits[c], 8);
      if (keep > 0 && mine[c] >> (8 - keep) != ref[i][c] >> (16 - keep))
        return "pixel (" + std::to_string(i % w) + "," + std::to_string(i / w) + ") channel " +
               std::to_string(c) + " is " + std::to_string(mine[c]) + ", not " +
               std::to_string(ref[i][c] >> 8);
    }
  }
  return "";
}

}  // namespace kyvo::test
