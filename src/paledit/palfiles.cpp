// Palette files: .SVP, and the colour tables of BMP and ILBM pictures.
#include <algorithm>
#include <cctype>

#include "paledit/paledit.h"

namespace kyvo {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* id) {
  return b.size() >= at + 4 && std::equal(id, id + 4, b.begin() + static_cast<ptrdiff_t>(at));
}
// 8-bit picture levels to the DAC's 6 bits.
uint8_t Six(uint8_t v) { return static_cast<uint8_t>(v >> 2); }

}  // namespace

std::string DecodeSvp(const std::vector<uint8_t>& bytes, VGAPaletteType& pal) {
  if (bytes.size() < 768) return "shorter than 768 bytes";
  // Levels are taken as they are, even above 63.
  for (int i = 0; i < 256; i++) pal[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return "";
}

std::string DecodeBmpPalette(const std::vector<uint8_t>& bytes, VGAPaletteType& pal) {
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return "not a BMP picture";
  // The information header follows the 14-byte file header and starts with its own size.
  const uint64_t hs = Le32(bytes, 14);
  const bool core = hs == 12;  // the old OS/2 header: 16-bit sizes, 3-byte table entries
  if (hs < 12 || (hs > 12 && hs < 16)) return "not a BMP picture";
  if (bytes.size() < 14 + hs) return "header cut short";
  const uint32_t bits = Get16(&bytes[core ? 24 : 28]);
  uint64_t count = hs >= 36 ? Le32(bytes, 46) : 0;
  if (count == 0 && bits >= 1 && bits <= 8) count = 1u << bits;
  count = std::min<uint64_t>(count, 256);
  uint64_t at = 14 + hs;
  // A 40-byte header with bit-field compression is followed by its masks.
  if (hs == 40 && Le32(bytes, 30) == 3) at += 12;
  if (hs == 40 && Le32(bytes, 30) == 6) at += 16;
  const unsigned size = core ? 3 : 4;
  // The pixels' offset, when given, bounds the table: some writers store fewer entries.
  if (const uint64_t data = Le32(bytes, 10); data != 0) {
    if (data < at) return "not a BMP picture";
    count = std::min<uint64_t>(count, (data - at) / size);
  }
  if (count == 0) return "no colour table";
  if (bytes.size() < at + count * size) return "colour table cut short";
  for (uint64_t i = 0; i < count; i++) {
    const uint8_t* e = &bytes[at + i * size];  // blue, green, red
    pal[i] = {Six(e[2]), Six(e[1]), Six(e[0])};
  }
  return "";
}

std::string DecodeIlbmPalette(const std::vector<uint8_t>& bytes, VGAPaletteType& pal) {
  // Deluxe Paint also writes its chunky pictures as FORM PBM with the same colour map.
  if (!Tag(bytes, 0, "FORM") || (!Tag(bytes, 8, "ILBM") && !Tag(bytes, 8, "PBM ")))
    return "not an IFF ILBM picture";
  // Chunks: a 4-byte id, a big-endian size, the data, padded to an even length.
  uint64_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint64_t size = Be32(bytes, static_cast<size_t>(at) + 4);
    if (Tag(bytes, static_cast<size_t>(at), "CMAP")) {
      if (bytes.size() < at + 8 + size) return "colour map cut short";
      const uint64_t count = std::min<uint64_t>(size / 3, 256);
      if (count == 0) return "no colour map";
      for (uint64_t i = 0; i < count; i++) {
        const uint8_t* e = &bytes[at + 8 + 3 * i];  // red, green, blue
        pal[i] = {Six(e[0]), Six(e[1]), Six(e[2])};
      }
      return "";
    }
    at += 8 + size + (size & 1);
  }
  return "no colour map";
}

std::vector<uint8_t> EncodeSvp(const VGAPaletteType& pal) {
  std::vector<uint8_t> bytes;
  bytes.reserve(768);
  for (const Farger& f : pal) bytes.insert(bytes.end(), {f.RgbRed, f.RgbGreen, f.RgbBlue});
  return bytes;
}

namespace {

using Decoder = std::string (*)(const std::vector<uint8_t>&, VGAPaletteType&);

// Decodes into a copy, so a refused file leaves the palette as it was.
IoResult<bool> LoadWith(Decoder decode, const std::string& name, VGAPaletteType& pal) {
  auto bytes = ReadWholeFile(name);
  if (!bytes.ok()) return bytes.error;
  VGAPaletteType read = pal;
  if (std::string why = decode(*bytes, read); !why.empty()) return IoError{"read", name, 0, why};
  pal = read;
  return true;
}

}  // namespace

IoResult<bool> LoadRGB(const std::string& Loadpalette, VGAPaletteType& Til) {
  return LoadWith(DecodeSvp, Loadpalette, Til);
}

IoResult<bool> LoadPaletteFile(const std::string& PalNavn, VGAPaletteType& Pal) {
  std::string ext = PalNavn.size() >= 3 ? PalNavn.substr(PalNavn.size() - 3) : "";
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == "SVP") return LoadWith(DecodeSvp, PalNavn, Pal);
  if (ext == "BMP") return LoadWith(DecodeBmpPalette, PalNavn, Pal);
  if (ext == "LBM") return LoadWith(DecodeIlbmPalette, PalNavn, Pal);
  return false;  // not a palette file: nothing read
}

void LoadChosenPalette(Grafikk& g, const std::string& name, VGAPaletteType& Pal) {
  auto r = LoadPaletteFile(name, Pal);
  if (r.ok()) return;
  // The box needs the whole screen; the selector left the mouse at two units a column.
  const uint16_t mx = g.MusX(), my = g.MusY();
  g.MusOmraade(0, 0, 4 * 639, 479);
  g.Musfart(5, 10);
  g.MusXYPos(static_cast<uint16_t>(mx * 2), my);
  g.Vispeker(g.White);
  g.MessageBox({"Load Palette", Grafikk::MessageLine("Cannot load ", name), r.error.Reason()});
  g.Gjempeker();
}

}  // namespace kyvo
