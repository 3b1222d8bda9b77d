// The binary palette files: .SVP, BMP colour tables, ILBM colour maps, Adobe .act, RIFF
// .pal, the PLTE of a PNG, and the .act and PNG swatch writers.
#include <algorithm>
#include <new>
#include <numeric>

#include "formats/palread.h"
#include "formats/picture.h"
#include "formats/png.h"
#include "formats/quantize.h"

namespace kyvo {

using palread::Entries8;
using palread::ReadAll;
using palread::ReadSpan;
using palread::Refuse;

namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
bool Tag(const uint8_t* p, const char* id) { return std::equal(id, id + 4, p); }

// The first n bytes, or all of a shorter file.
IoResult<std::vector<uint8_t>> Head(const ByteSource& src, int64_t n) {
  return ReadSpan(src, 0, static_cast<size_t>(std::clamp<int64_t>(src.size, 0, n)));
}

struct Chunk {
  uint64_t at = 0, size = 0;  // where its data starts, and its length
  bool found = false;
};
// The IFF and RIFF chunks after a 12-byte form header: a 4-byte id, a size, the data padded
// to an even length. Only the chunk headers are read on the way to the one called id.
IoResult<Chunk> FindChunk(const ByteSource& src, const char* id, bool bigEndian) {
  const uint64_t end = static_cast<uint64_t>(src.size);
  for (uint64_t at = 12; at + 8 <= end;) {
    auto head = ReadSpan(src, static_cast<int64_t>(at), 8);
    if (!head.ok()) return head.error;
    const uint64_t size = bigEndian ? Be32(&(*head)[4]) : Get32(&(*head)[4]);
    if (Tag(head->data(), id)) return Chunk{at + 8, size, true};
    at += 8 + size + (size & 1);
  }
  return Chunk{};
}

// count entries of a table, each `stride` bytes from red (or from blue when bgr).
PaletteRead StoreTable(const std::vector<uint8_t>& t, size_t count, size_t stride, bool bgr,
                       VGAPaletteType& pal) {
  Entries8 e;
  for (size_t i = 0; i < count; i++) {
    const uint8_t* c = &t[i * stride];
    e.Add(c[bgr ? 2 : 0], c[1], c[bgr ? 0 : 2]);
  }
  return e.Store(pal);
}

// A picture without a colour table brings the colours of its pixels.
IoResult<PaletteRead> PixelColours(const ByteSource& src, VGAPaletteType& pal) {
  auto bmp = ReadBmp(src, MaxSheetSide, MaxSheetSide);
  if (!bmp.ok()) return bmp.error;
  if (!bmp->refused.empty()) return Refuse(src, bmp->refused);
  const OwnColours own = OwnPalette(bmp->rgba, bmp->width, 256, -1, false);
  std::copy_n(own.pal.begin(), own.used, pal.begin());
  return PaletteRead{own.used, 0, own.Merged(), own.error.largest};
}

}  // namespace

IoResult<PaletteRead> DecodeSvp(const ByteSource& src, VGAPaletteType& pal) {
  if (src.size < 768) return Refuse(src, "shorter than 768 bytes");
  auto bytes = ReadSpan(src, 0, 768);
  if (!bytes.ok()) return bytes.error;
  // Levels are taken as they are, even above 63.
  for (int i = 0; i < 256; i++)
    pal[i] = {(*bytes)[3 * i], (*bytes)[3 * i + 1], (*bytes)[3 * i + 2]};
  return PaletteRead{256, 0};
}

IoResult<PaletteRead> DecodeBmpPalette(const ByteSource& src, VGAPaletteType& pal) {
  // The file header (14 bytes) and as much of the information header as is used.
  auto head = Head(src, 54);
  if (!head.ok()) return head.error;
  std::vector<uint8_t>& h = *head;
  if (h.size() < 18 || h[0] != 'B' || h[1] != 'M') return Refuse(src, "not a BMP picture");
  h.resize(54);
  // The information header starts with its own size.
  const uint64_t hs = Get32(&h[14]);
  const bool core = hs == 12;  // the old OS/2 header: 16-bit sizes, 3-byte table entries
  if (hs < 12 || (hs > 12 && hs < 16)) return Refuse(src, "not a BMP picture");
  if (static_cast<uint64_t>(src.size) < 14 + hs) return Refuse(src, "header cut short");
  const uint32_t bits = Get16(&h[core ? 24 : 28]);
  uint64_t count = hs >= 36 ? Get32(&h[46]) : 0;
  if (count == 0 && bits >= 1 && bits <= 8) count = 1u << bits;
  count = std::min<uint64_t>(count, 256);
  uint64_t at = 14 + hs;
  // A 40-byte header with bit-field compression is followed by its masks.
  if (hs == 40 && Get32(&h[30]) == 3) at += 12;
  if (hs == 40 && Get32(&h[30]) == 6) at += 16;
  const unsigned size = core ? 3 : 4;
  // The pixels' offset, when given, bounds the table: some writers store fewer entries.
  if (const uint64_t data = Get32(&h[10]); data != 0) {
    if (data < at) return Refuse(src, "not a BMP picture");
    count = std::min<uint64_t>(count, (data - at) / size);
  }
  if (count == 0 && bits > 8) return PixelColours(src, pal);
  if (count == 0) return Refuse(src, "no colour table");
  if (static_cast<uint64_t>(src.size) < at + count * size)
    return Refuse(src, "colour table cut short");
  auto table = ReadSpan(src, static_cast<int64_t>(at), count * size);
  if (!table.ok()) return table.error;
  return StoreTable(*table, count, size, true, pal);
}

IoResult<PaletteRead> DecodeIlbmPalette(const ByteSource& src, VGAPaletteType& pal) {
  // Deluxe Paint also writes its chunky pictures as FORM PBM with the same colour map.
  auto form = Head(src, 12);
  if (!form.ok()) return form.error;
  const uint8_t* f = form->data();
  if (form->size() < 12 || !Tag(f, "FORM") || (!Tag(f + 8, "ILBM") && !Tag(f + 8, "PBM ")))
    return Refuse(src, "not an IFF ILBM picture");
  auto cmap = FindChunk(src, "CMAP", true);
  if (!cmap.ok()) return cmap.error;
  if (!cmap->found) return Refuse(src, "no colour map");
  if (static_cast<uint64_t>(src.size) < cmap->at + cmap->size)
    return Refuse(src, "colour map cut short");
  const uint64_t count = std::min<uint64_t>(cmap->size / 3, 256);
  if (count == 0) return Refuse(src, "no colour map");
  auto map = ReadSpan(src, static_cast<int64_t>(cmap->at), 3 * count);
  if (!map.ok()) return map.error;
  return StoreTable(*map, count, 3, false, pal);
}

IoResult<PaletteRead> DecodeAct(const ByteSource& src, VGAPaletteType& pal) {
  // 256 entries of red, green, blue; Photoshop's longer form adds a big-endian count of the
  // entries used and the transparent entry (0xFFFF for none).
  if (src.size != 768 && src.size != 772)
    return Refuse(src, "an ACT file is 768 or 772 bytes, not " + std::to_string(src.size));
  auto bytes = ReadAll(src);
  if (!bytes.ok()) return bytes.error;
  const uint32_t count = src.size == 772 ? Be16(&(*bytes)[768]) : 256;
  if (count == 0) return Refuse(src, "no colours");
  if (count > 256) return Refuse(src, "more than 256 colours");
  return StoreTable(*bytes, count, 3, false, pal);
}

IoResult<PaletteRead> DecodeRiffPal(const ByteSource& src, VGAPaletteType& pal) {
  auto form = Head(src, 12);
  if (!form.ok()) return form.error;
  if (form->size() < 12 || !Tag(form->data(), "RIFF") || !Tag(form->data() + 8, "PAL "))
    return Refuse(src, "not a RIFF palette");
  // The data chunk holds a LOGPALETTE: a version, the number of entries and the entries
  // (red, green, blue, flags).
  auto data = FindChunk(src, "data", false);
  if (!data.ok()) return data.error;
  if (!data->found) return Refuse(src, "no colour table");
  const uint64_t end = static_cast<uint64_t>(src.size);
  if (data->size < 4 || end < data->at + 4) return Refuse(src, "colour table cut short");
  auto head = ReadSpan(src, static_cast<int64_t>(data->at), 4);
  if (!head.ok()) return head.error;
  const uint32_t count = Get16(&(*head)[2]);
  if (count == 0) return Refuse(src, "no colours");
  if (count > 256) return Refuse(src, "more than 256 colours");
  if (data->size < 4 + 4 * count || end < data->at + 4 + 4 * count)
    return Refuse(src, "colour table cut short");
  auto table = ReadSpan(src, static_cast<int64_t>(data->at + 4), 4 * count);
  if (!table.ok()) return table.error;
  return StoreTable(*table, count, 4, false, pal);
}

IoResult<PaletteRead> DecodePngPalette(const ByteSource& src, VGAPaletteType& pal) {
  auto bytes = ReadAll(src);
  if (!bytes.ok()) return bytes.error;
  auto pic = DecodePng(*bytes, src.name);
  if (!pic.ok()) return pic.error;
  if (!pic->indexed) return Refuse(src, "not an indexed PNG: it holds no palette");
  return FromLevels8(pic->palette, pal);
}

std::vector<uint8_t> EncodeSvp(const VGAPaletteType& pal, const std::string&) {
  std::vector<uint8_t> bytes;
  bytes.reserve(768);
  for (const Farger& f : pal) bytes.insert(bytes.end(), {f.RgbRed, f.RgbGreen, f.RgbBlue});
  return bytes;
}

std::vector<uint8_t> EncodeAct(const VGAPaletteType& pal, const std::string&) {
  std::vector<uint8_t> bytes;
  bytes.reserve(768);
  for (const Farger& f : pal)
    bytes.insert(bytes.end(), {Level8(f.RgbRed), Level8(f.RgbGreen), Level8(f.RgbBlue)});
  return bytes;
}

std::vector<uint8_t> EncodePngSwatch(const VGAPaletteType& pal, const std::string&) {
  uint8_t indices[256];
  std::iota(indices, indices + 256, 0);
  // 16 x 16 is within every limit: only a lack of memory could fail it.
  auto png = EncodeIndexedPng(16, 16, indices, EncodeSvp(pal).data());
  if (!png.ok()) throw std::bad_alloc();
  return std::move(*png);
}

}  // namespace kyvo
