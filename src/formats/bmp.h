// The BMP reader of the picture cut-out: 8-bit uncompressed pictures of up to 640 x 480,
// with any of the usual headers (OS/2 1.x and 2.x, Windows 3 to 5).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/dos.h"

namespace kyvo {

constexpr int32_t MaxPictureW = 640, MaxPictureH = 480;

// The refusals, as the cut-out writes them.
extern const char* const BmpTooLarge;  // "Error. File must be 640x480 or lower..."
extern const char* const BmpTooShort;  // "Error. Wrong filesize......"

// Where the reader gets its bytes: Read(pos, buf, n) may give fewer bytes only at the end.
struct ByteSource {
  int64_t size = 0;
  std::string name;
  std::function<IoResult<size_t>(int64_t pos, uint8_t* buf, size_t n)> Read;
};
ByteSource MemorySource(const uint8_t* data, size_t size, std::string name = "");
ByteSource FileSource(DosFile& file, int64_t size);

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
};

struct BmpPicture {
  bool sized = false;               // width and height were read: the size readouts show them
  int32_t width = 0, height = 0;    // as stored; a negative height is a top-down picture
  std::string refused;              // why it cannot be cut from; empty when it was read
  std::array<Rgb8, 256> colours{};  // entries the file does not hold stay black
  std::vector<uint8_t> pixels;      // width x |height| indices, the top row first
  int32_t Rows() const { return height < 0 ? -height : height; }
};

// Reads and checks the headers, then the colour table and the rows where the headers put
// them, one row of at most 640 bytes at a time. Only failed reads are errors.
IoResult<BmpPicture> ReadBmp(const ByteSource& src);

}  // namespace kyvo
