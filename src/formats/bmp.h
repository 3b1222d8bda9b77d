// The BMP reader of the picture cut-out and the tools: 1-, 2-, 4- and 8-bit pictures, plain or
// RLE4/RLE8, and 16-, 24- and 32-bit pictures (bit fields too), with any of the usual headers
// (OS/2 1.x and 2.x, Windows 3 to 5).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/types.h"

namespace kyvo {

// The cut-out screen's limit, the default of the reader.
constexpr int32_t MaxPictureW = 640, MaxPictureH = 480;

// The refusals, as the cut-out writes them.
extern const char* const BmpTooLarge;  // "Error. File must be 640x480 or lower..."
extern const char* const BmpTooShort;  // "Error. Wrong filesize......"
extern const char* const BmpOutside;   // a run or a delta of RLE data that leaves the picture

// Where the reader gets its bytes: Read(pos, buf, n) may give fewer bytes only at the end.
struct ByteSource {
  int64_t size = 0;
  std::string name;
  std::function<IoResult<size_t>(int64_t pos, uint8_t* buf, size_t n)> Read;
};
ByteSource MemorySource(const uint8_t* data, size_t size, std::string name = "");
ByteSource FileSource(DosFile& file, int64_t size);
// n bytes at pos, which the caller knows the source holds: fewer means the file changed under
// us ("file ends too early").
IoResult<bool> ReadAt(const ByteSource& src, int64_t pos, uint8_t* buf, size_t n);

// Gives a buffer that may come to hold total elements room for need of them, in steps of the
// total halved down: a picture's buffer grows only as its data fills it, and no step copies
// more than half of the whole.
template <class T>
void GrowTo(std::vector<T>& v, size_t need, size_t total) {
  if (need > v.capacity()) {
    size_t cap = std::max(need, total);
    while (cap / 2 >= need && cap / 2 >= 4096) cap /= 2;
    v.reserve(cap);
  }
  if (v.size() < need) v.resize(need);
}

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
static_assert(sizeof(Rgba8) == 4);  // rows of samples are handed to libpng as bytes

// Where a reader puts a picture's pixels as it reads them, the top row first.
class PixelSink {
 public:
  virtual ~PixelSink() = default;
  // Told the size before any pixel; returns how many rows from the top are wanted, after which
  // the reader stops.
  virtual int64_t Begin(int64_t width, int64_t height) = 0;
  // Where the indices of row y of an indexed picture are to be written.
  virtual uint8_t* Row(int64_t y) = 0;
  // Row y of a true-colour picture.
  virtual void Samples(int64_t y, const Rgba8* px) = 0;
  // The wanted rows at once, from a reader that decodes the picture whole (RLE data, which comes
  // bottom row first; an interlaced PNG): by default handed on a row at a time.
  virtual void Whole(std::vector<uint8_t>&& index, int64_t width);
  virtual void Whole(std::vector<Rgba8>&& rgba, int64_t width);
};

// Keeps every pixel: an indexed picture's indices, or a true-colour picture's samples, given
// room as the rows come.
class KeepPixels final : public PixelSink {
 public:
  std::vector<uint8_t> index;
  std::vector<Rgba8> rgba;
  int64_t Begin(int64_t width, int64_t height) override;
  uint8_t* Row(int64_t y) override;
  void Samples(int64_t y, const Rgba8* px) override;
  void Whole(std::vector<uint8_t>&& v, int64_t) override { index = std::move(v); }
  void Whole(std::vector<Rgba8>&& v, int64_t) override { rgba = std::move(v); }

 private:
  size_t w = 0, total = 0;
};

struct BmpPicture {
  bool sized = false;               // width and height were read: the size readouts show them
  int32_t width = 0, height = 0;    // as stored; a negative height is a top-down picture
  std::string refused;              // why it cannot be cut from; empty when it was read
  int bits = 0;                     // bits per pixel as stored
  std::string kind;                 // e.g. "8-bit indexed", "RLE4", "16-bit RGB", "32-bit RGBA"
  int used = 0;                     // colour table entries the file holds
  std::array<Rgb8, 256> colours{};  // entries the file does not hold stay black
  std::vector<uint8_t> pixels;      // up to 8 bits: width x |height| indices, the top row first
  std::vector<Rgba8> rgba;          // 16 bits and more: width x |height| samples, top row first
  int32_t Rows() const { return height < 0 ? -height : height; }
  bool Direct() const { return bits > 8; }
};

// Reads and checks the headers, then the colour table and (unless only the header is asked
// for) the pixels where the headers put them, a row or a block of RLE data at a time. Pictures
// wider than maxW or higher than maxH are refused before anything is allocated; RLE pixels
// are given room as the data reaches them. Only failed reads are errors.
IoResult<BmpPicture> ReadBmp(const ByteSource& src, int32_t maxW = MaxPictureW,
                             int32_t maxH = MaxPictureH, bool pixels = true);
// ReadBmp handing the pixels to sink, which says how many rows it wants, instead of keeping
// them; plain rows are read top first and no further than wanted, RLE data whole.
IoResult<BmpPicture> ReadBmpRows(const ByteSource& src, int32_t maxW, int32_t maxH,
                                 PixelSink& sink);
// ReadBmp of a file.
IoResult<BmpPicture> ReadBmpFile(const std::string& path, int32_t maxW = MaxPictureW,
                                 int32_t maxH = MaxPictureH, bool pixels = true);

}  // namespace kyvo
