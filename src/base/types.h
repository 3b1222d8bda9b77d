// The shared types: palette entries, palettes and image blocks.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kyvo {

struct Farger {
  uint8_t RgbRed = 0, RgbGreen = 0, RgbBlue = 0;
  bool operator==(const Farger&) const = default;
};
// 768 bytes, entry i at bytes 3i..3i+2: the DAC's layout and the .SVP file's.
using VGAPaletteType = std::array<Farger, 256>;
static_assert(sizeof(VGAPaletteType) == 768);

// What GetImage writes and PutImage reads, byte for byte as stored in an object file:
// u16 width-1, u16 height-1 (little-endian), width*height indices row by row, two trailing bytes.
using ImageBlock = std::vector<uint8_t>;

inline uint32_t ImageBytes(uint32_t w, uint32_t h) { return w * h + 6; }
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16;
}
inline void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Width and height from a block's header (a block shorter than its header gives 0).
inline uint32_t BlockWidth(const ImageBlock& b) { return b.size() >= 4 ? Get16(&b[0]) + 1u : 0; }
inline uint32_t BlockHeight(const ImageBlock& b) { return b.size() >= 4 ? Get16(&b[2]) + 1u : 0; }
// A new block of w x h pixels of one colour, header filled in, trailing bytes zero.
ImageBlock NewBlock(uint32_t w, uint32_t h, uint8_t colour = 0);

}  // namespace kyvo
