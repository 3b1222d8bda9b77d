#include "formats/bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kyvo {

const char* const BmpTooLarge = "Error. File must be 640x480 or lower...";
const char* const BmpTooShort = "Error. Wrong filesize......";
const char* const BmpOutside = "Error. Compressed data runs outside the picture...";

ByteSource MemorySource(const uint8_t* data, size_t size, std::string name) {
  ByteSource s;
  s.size = static_cast<int64_t>(size);
  s.name = std::move(name);
  s.Read = [data, size](int64_t pos, uint8_t* buf, size_t n) -> IoResult<size_t> {
    if (pos < 0 || static_cast<uint64_t>(pos) >= size) return size_t{0};
    n = std::min(n, size - static_cast<size_t>(pos));
    std::memcpy(buf, data + pos, n);
    return n;
  };
  return s;
}

ByteSource FileSource(DosFile& file, int64_t size) {
  ByteSource s;
  s.size = size;
  s.name = file.Name();
  s.Read = [&file](int64_t pos, uint8_t* buf, size_t n) -> IoResult<size_t> {
    if (auto r = file.Seek(pos); !r.ok()) return r.error;
    return file.Read(buf, n);
  };
  return s;
}

IoResult<bool> ReadAt(const ByteSource& src, int64_t pos, uint8_t* buf, size_t n) {
  auto got = src.Read(pos, buf, n);
  if (!got.ok()) return got.error;
  if (*got != n) return IoError{"read", src.name, 0, "file ends too early"};
  return true;
}

namespace {

// One colour of a bit-field pixel, brought to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, width = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    width = std::bit_width(m >> shift);
  }
  uint8_t Get(uint32_t pixel, uint8_t none) const {
    if (width == 0) return none;
    const uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return static_cast<uint8_t>(v >> (width - 8));
    // Narrow fields repeat their bits downwards, so that the largest value is 255.
    uint32_t out = 0;
    for (int s = 8 - width; s > -width; s -= width) out |= s >= 0 ? v << s : v >> -s;
    return static_cast<uint8_t>(out);
  }
};

// RLE data, read in blocks from the pixels' offset to the end of the file.
class RleBytes {
 public:
  RleBytes(const ByteSource& s, int64_t from) : src(s), pos(from) {}
  // False at the end of the file or when a read fails (then error holds why).
  bool Next(uint8_t& v) {
    if (at == have && !Fill()) return false;
    v = buf[at++];
    return true;
  }
  std::optional<IoError> error;

 private:
  bool Fill() {
    auto got = src.Read(pos, buf.data(), buf.size());
    if (!got.ok()) {
      error = got.error;
      return false;
    }
    pos += static_cast<int64_t>(*got);
    have = *got;
    at = 0;
    return have > 0;
  }
  const ByteSource& src;
  int64_t pos;
  std::array<uint8_t, 4096> buf;
  size_t have = 0, at = 0;
};

// RLE8 or RLE4 data into w x rows indices, the bottom row first as the data comes; a row is
// given room when a run reaches it. Pixels that the deltas and line ends skip stay 0. Runs may
// reach into the padding of a stored row (stride pixels: ImageMagick pads every row of an odd
// width that way); what falls there is dropped. Returns the refusal, empty when the data ended
// with its end-of-picture code.
std::string DecodeRle(RleBytes& in, bool four, int64_t w, int64_t stride, int64_t rows,
                      std::vector<uint8_t>& px) {
  int64_t x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](uint8_t v) {
    if (x < w) px[static_cast<size_t>(y * w + x)] = v;
    x++;
  };
  auto fits = [&](int n) {
    if (y >= rows || x + n > stride) return false;
    GrowTo(px, static_cast<size_t>((y + 1) * w), static_cast<size_t>(w * rows));
    return true;
  };
  for (;;) {
    uint8_t n, c;
    if (!in.Next(n) || !in.Next(c)) return BmpTooShort;
    if (n > 0) {  // n pixels of c; in RLE4 c's two halves by turns
      if (!fits(n)) return BmpOutside;
      for (int i = 0; i < n; i++) put(four ? (i & 1 ? c & 15 : c >> 4) : c);
    } else if (c == 0) {  // end of line
      x = 0, y++;
    } else if (c == 1) {  // end of picture
      return "";
    } else if (c == 2) {  // delta: right and up
      uint8_t dx, dy;
      if (!in.Next(dx) || !in.Next(dy)) return BmpTooShort;
      x += dx, y += dy;
      if (x > stride || y > rows) return BmpOutside;
    } else {  // c pixels as they are, padded to an even number of bytes
      if (!fits(c)) return BmpOutside;
      const int bytes = four ? (c + 1) / 2 : c;
      for (int i = 0; i < bytes + (bytes & 1); i++) {
        uint8_t v;
        if (!in.Next(v)) return BmpTooShort;
        if (i >= bytes) continue;
        if (!four) {
          put(v);
        } else {
          put(v >> 4);
          if (2 * i + 1 < c) put(v & 15);
        }
      }
    }
  }
}

// What a bit count and compression hold, or "" for what cannot be read.
std::string Kind(uint32_t bits, uint32_t compression, bool alpha) {
  const std::string n = std::to_string(bits) + "-bit ";
  const bool direct = bits == 16 || bits == 24 || bits == 32;
  if (compression == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) return n + "indexed";
  if (compression == 0 && direct) return n + "RGB";
  if (compression == 1 && bits == 8) return "RLE8";
  if (compression == 2 && bits == 4) return "RLE4";
  if ((compression == 3 || compression == 6) && bits != 24 && direct)
    return n + (alpha ? "RGBA" : "RGB");
  return "";
}

// Why a bit count and compression that Kind refuses cannot be read; each message fits on the
// cut-out screen from column 200.
std::string Unreadable(uint32_t bits, uint32_t compression) {
  // OS/2 2.x gives numbers 3 and 4 to Huffman coding and RLE24, Windows to bit fields and JPEG.
  if (compression == 4 && bits == 24) return "Error. RLE24 pictures cannot be read...";
  if (compression == 4) return "Error. Pictures with JPEG inside cannot be read...";
  if (compression == 5) return "Error. Pictures with PNG inside cannot be read...";
  if (compression > 6) return "Error. Compressed pictures cannot be read...";
  const std::string n = "Error. " + std::to_string(bits) + "-bit pictures";
  if (bits == 0 || bits > 32 || ((bits & (bits - 1)) && bits != 24))
    return n + " cannot be read...";
  if (compression == 1) return "Error. RLE8 pictures must have 8 bits per pixel...";
  if (compression == 2) return "Error. RLE4 pictures must have 4 bits per pixel...";
  if (bits == 1) return "Error. Huffman-coded pictures cannot be read...";
  return n + " with bit fields cannot be read...";
}

// The headers and the colour table; then, unless sink is null, the pixels.
IoResult<BmpPicture> Read(const ByteSource& src, int32_t maxW, int32_t maxH, PixelSink* sink) {
  BmpPicture pic;
  auto refuse = [&](std::string why) {
    pic.refused = std::move(why);
    return pic;
  };
  // File header (14 bytes), as much of the information header as is used (40 bytes), and
  // the bit fields that follow it or lie in the later headers (16 bytes).
  uint8_t h[70] = {};
  const size_t head = static_cast<size_t>(std::min<int64_t>(src.size, sizeof h));
  if (auto r = ReadAt(src, 0, h, head); !r.ok()) return r.error;
  if (head < 2 || h[0] != 'B' || h[1] != 'M') return refuse("Error. Not a BMP picture...");
  if (head < 18) return refuse(BmpTooShort);

  const uint32_t hs = Get32(h + 14);
  int64_t w, ht;
  uint32_t bits, compression = 0, used = 0, entry;
  if (hs == 12) {  // OS/2 1.x: 16-bit sizes, three-byte colour entries
    if (head < 26) return refuse(BmpTooShort);
    w = Get16(h + 18), ht = Get16(h + 20), bits = Get16(h + 24), entry = 3;
  } else if (hs >= 16) {  // Windows and OS/2 2.x: fields past the header's size count as 0
    if (head < 14 + std::min<size_t>(hs, 40)) return refuse(BmpTooShort);
    w = static_cast<int32_t>(Get32(h + 18)), ht = static_cast<int32_t>(Get32(h + 22));
    bits = Get16(h + 28), entry = 4;
    if (hs >= 20) compression = Get32(h + 30);
    if (hs >= 36) used = Get32(h + 46);
  } else {
    return refuse("Error. Not a BMP picture...");
  }
  pic.sized = true;
  pic.width = static_cast<int32_t>(w);
  pic.height = static_cast<int32_t>(ht);
  const int64_t rows = ht < 0 ? -ht : ht;
  if (w <= 0 || w > maxW || rows == 0 || rows > maxH)
    return refuse("Error. File must be " + std::to_string(maxW) + "x" + std::to_string(maxH) +
                  " or lower...");

  // Bit fields lie at offset 54: inside a header of 52 bytes or more, else right after the
  // 40-byte one, where they push the colour table back.
  const bool fields = compression == 3 || compression == 6;
  const size_t masks = !fields ? 0 : hs >= 56 || compression == 6 ? 16 : 12;
  int64_t table = 14 + static_cast<int64_t>(hs);
  if (hs < 52) table += static_cast<int64_t>(masks);
  if (masks > 0 && head < 54 + masks) return refuse(BmpTooShort);
  const uint32_t alphaMask = masks == 16 ? Get32(h + 66) : 0;
  pic.kind = Kind(bits, compression, alphaMask != 0);
  if (pic.kind.empty()) return refuse(Unreadable(bits, compression));
  const bool rle = compression == 1 || compression == 2;
  if (rle && ht < 0) return refuse("Error. Top-down compressed pictures cannot be read...");
  pic.bits = static_cast<int>(bits);

  // The colour table follows the header; the data offset bounds how many entries it holds.
  // Pictures of more than 8 bits may carry one too, which is not used.
  int64_t count = used == 0 || used > 256 ? (pic.Direct() ? 0 : 1 << bits) : used;
  int64_t data = Get32(h + 10);
  if (data == 0) data = table + count * entry;
  if (data < table) return refuse("Error. Not a BMP picture...");
  count = std::min<int64_t>(count, (data - table) / entry);
  const int64_t rowBytes = (w * bits + 31) / 32 * 4;
  if (table + count * entry > src.size || data + (rle ? 0 : rowBytes * rows) > src.size)
    return refuse(BmpTooShort);

  if (!pic.Direct()) {
    uint8_t raw[256 * 4];
    if (auto r = ReadAt(src, table, raw, static_cast<size_t>(count * entry)); !r.ok())
      return r.error;
    for (int64_t i = 0; i < count; i++) {
      const uint8_t* e = raw + i * entry;  // blue, green, red (, reserved)
      pic.colours[static_cast<size_t>(i)] = {e[2], e[1], e[0]};
    }
    pic.used = static_cast<int>(count);
  }
  if (!sink) return pic;

  const size_t total = static_cast<size_t>(w * rows);
  const int64_t wanted = std::clamp<int64_t>(sink->Begin(w, rows), 0, rows);
  if (wanted == 0) return pic;
  if (rle) {
    std::vector<uint8_t> px;
    RleBytes in(src, data);
    std::string why = DecodeRle(in, compression == 2, w, rowBytes * 8 / bits, rows, px);
    if (in.error) return *in.error;
    if (!why.empty()) return refuse(why);
    GrowTo(px, total, total);
    auto row = [&](int64_t y) { return px.begin() + y * w; };
    for (int64_t top = 0, bottom = rows - 1; top < bottom; top++, bottom--)
      std::swap_ranges(row(top), row(top + 1), row(bottom));
    px.resize(static_cast<size_t>(wanted * w));
    sink->Whole(std::move(px), w);
    return pic;
  }

  // Plain rows, whose length the file was checked to hold, are stored bottom first unless the
  // height is negative; pixels of fewer than 8 bits fill each byte from its high bits down.
  // Without bit fields, 16 bits are 5-5-5 and 32 bits 8-8-8, the top bits unused.
  uint32_t m[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;
  if (fields) m[0] = Get32(h + 54), m[1] = Get32(h + 58), m[2] = Get32(h + 62);
  const Channel r(m[0]), g(m[1]), b(m[2]), a(alphaMask);
  std::vector<uint8_t> row(static_cast<size_t>((w * bits + 7) / 8));
  std::vector<Rgba8> out(pic.Direct() ? static_cast<size_t>(w) : 0);
  for (int64_t y = 0; y < wanted; y++) {
    const int64_t stored = ht < 0 ? y : rows - 1 - y;
    if (auto res = ReadAt(src, data + stored * rowBytes, row.data(), row.size()); !res.ok())
      return res.error;
    if (bits == 8) {
      std::copy(row.begin(), row.end(), sink->Row(y));
    } else if (bits < 8) {
      uint8_t* index = sink->Row(y);
      for (int64_t x = 0; x < w; x++) {
        const int64_t at = x * bits;
        const int down = 8 - static_cast<int>(bits) - static_cast<int>(at % 8);
        index[x] =
            static_cast<uint8_t>((row[static_cast<size_t>(at / 8)] >> down) & ((1 << bits) - 1));
      }
    } else {
      for (int64_t x = 0; x < w; x++) {
        const uint8_t* p = row.data() + x * bits / 8;
        if (bits == 24) {  // blue, green, red
          out[static_cast<size_t>(x)] = {p[2], p[1], p[0], 255};
          continue;
        }
        const uint32_t v = bits == 16 ? Get16(p) : Get32(p);
        out[static_cast<size_t>(x)] = {r.Get(v, 0), g.Get(v, 0), b.Get(v, 0), a.Get(v, 255)};
      }
      sink->Samples(y, out.data());
    }
  }
  return pic;
}

}  // namespace

void PixelSink::Whole(std::vector<uint8_t>&& index, int64_t width) {
  const size_t w = static_cast<size_t>(width);
  for (size_t y = 0; y * w < index.size(); y++)
    std::copy_n(index.data() + y * w, w, Row(static_cast<int64_t>(y)));
}

void PixelSink::Whole(std::vector<Rgba8>&& rgba, int64_t width) {
  const size_t w = static_cast<size_t>(width);
  for (size_t y = 0; y * w < rgba.size(); y++)
    Samples(static_cast<int64_t>(y), rgba.data() + y * w);
}

int64_t KeepPixels::Begin(int64_t width, int64_t height) {
  w = static_cast<size_t>(width);
  total = w * static_cast<size_t>(height);
  return height;
}

uint8_t* KeepPixels::Row(int64_t y) {
  const size_t at = static_cast<size_t>(y) * w;
  GrowTo(index, at + w, total);
  return index.data() + at;
}

void KeepPixels::Samples(int64_t y, const Rgba8* px) {
  const size_t at = static_cast<size_t>(y) * w;
  GrowTo(rgba, at + w, total);
  std::copy_n(px, w, rgba.data() + at);
}

IoResult<BmpPicture> ReadBmp(const ByteSource& src, int32_t maxW, int32_t maxH, bool pixels) {
  KeepPixels keep;
  auto pic = Read(src, maxW, maxH, pixels ? &keep : nullptr);
  if (pic.ok()) pic->pixels = std::move(keep.index), pic->rgba = std::move(keep.rgba);
  return pic;
}

IoResult<BmpPicture> ReadBmpRows(const ByteSource& src, int32_t maxW, int32_t maxH,
                                 PixelSink& sink) {
  return Read(src, maxW, maxH, &sink);
}

IoResult<BmpPicture> ReadBmpFile(const std::string& path, int32_t maxW, int32_t maxH, bool pixels) {
  DosFile f;
  if (auto r = f.Open(path); !r.ok()) return r.error;
  auto size = f.Size();
  if (!size.ok()) return size.error;
  auto pic = ReadBmp(FileSource(f, *size), maxW, maxH, pixels);
  if (!pic.ok()) return pic;
  if (auto r = f.Close(); !r.ok()) return r.error;
  return pic;
}

}  // namespace kyvo
