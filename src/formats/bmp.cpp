#include "formats/bmp.h"

#include <algorithm>
#include <cstring>

namespace kyvo {

const char* const BmpTooLarge = "Error. File must be 640x480 or lower...";
const char* const BmpTooShort = "Error. Wrong filesize......";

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

namespace {

uint32_t U32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

// Every read below lies inside the size checked before it; a shorter read means the file
// changed under us.
IoResult<bool> ReadAt(const ByteSource& src, int64_t pos, uint8_t* buf, size_t n) {
  auto got = src.Read(pos, buf, n);
  if (!got.ok()) return got.error;
  if (*got != n) return IoError{"read", src.name, 0, "file ends too early"};
  return true;
}

}  // namespace

IoResult<BmpPicture> ReadBmp(const ByteSource& src) {
  BmpPicture pic;
  auto refuse = [&](const char* why) {
    pic.refused = why;
    return pic;
  };
  // File header (14 bytes) and as much of the information header as is used (40 bytes).
  uint8_t h[54] = {};
  const size_t head = static_cast<size_t>(std::min<int64_t>(src.size, sizeof h));
  if (auto r = ReadAt(src, 0, h, head); !r.ok()) return r.error;
  if (head < 2 || h[0] != 'B' || h[1] != 'M') return refuse("Error. Not a BMP picture...");
  if (head < 18) return refuse(BmpTooShort);

  const uint32_t hs = U32(h + 14);
  int64_t w, ht;
  uint32_t bits, compression = 0, used = 0, entry;
  if (hs == 12) {  // OS/2 1.x: 16-bit sizes, three-byte colour entries
    if (head < 26) return refuse(BmpTooShort);
    w = Get16(h + 18), ht = Get16(h + 20), bits = Get16(h + 24), entry = 3;
  } else if (hs >= 16) {  // Windows and OS/2 2.x: fields past the header's size count as 0
    if (head < 14 + std::min<size_t>(hs, 40)) return refuse(BmpTooShort);
    w = static_cast<int32_t>(U32(h + 18)), ht = static_cast<int32_t>(U32(h + 22));
    bits = Get16(h + 28), entry = 4;
    if (hs >= 20) compression = U32(h + 30);
    if (hs >= 36) used = U32(h + 46);
  } else {
    return refuse("Error. Not a BMP picture...");
  }
  pic.sized = true;
  pic.width = static_cast<int32_t>(w);
  pic.height = static_cast<int32_t>(ht);
  const int64_t rows = ht < 0 ? -ht : ht;
  if (w <= 0 || w > MaxPictureW || rows == 0 || rows > MaxPictureH) return refuse(BmpTooLarge);
  if (bits != 8) return refuse("Error. Picture must have 8 bits per pixel...");
  if (compression != 0) return refuse("Error. Compressed pictures cannot be read...");

  // The colour table follows the header; the data offset bounds how many entries it holds.
  const int64_t table = 14 + static_cast<int64_t>(hs);
  int64_t count = used == 0 || used > 256 ? 256 : used;
  int64_t data = U32(h + 10);
  if (data == 0) data = table + count * entry;
  if (data < table) return refuse("Error. Not a BMP picture...");
  count = std::min<int64_t>(count, (data - table) / entry);
  const int64_t rowBytes = (w + 3) / 4 * 4;
  if (table + count * entry > src.size || data + rowBytes * rows > src.size)
    return refuse(BmpTooShort);

  uint8_t raw[256 * 4];
  if (auto r = ReadAt(src, table, raw, static_cast<size_t>(count * entry)); !r.ok()) return r.error;
  for (int64_t i = 0; i < count; i++) {
    const uint8_t* e = raw + i * entry;  // blue, green, red (, reserved)
    pic.colours[static_cast<size_t>(i)] = {e[2], e[1], e[0]};
  }

  // Rows are stored bottom first unless the height is negative.
  pic.pixels.resize(static_cast<size_t>(w * rows));
  std::array<uint8_t, MaxPictureW> row;
  for (int64_t i = 0; i < rows; i++) {
    if (auto r = ReadAt(src, data + i * rowBytes, row.data(), static_cast<size_t>(w)); !r.ok())
      return r.error;
    const int64_t y = ht < 0 ? i : rows - 1 - i;
    std::copy_n(row.begin(), w, pic.pixels.begin() + y * w);
  }
  return pic;
}

}  // namespace kyvo
