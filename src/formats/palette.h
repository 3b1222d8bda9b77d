// Palette files: KYVO's own .SVP, the colour tables of BMP and ILBM pictures, and the palette
// files of other tools (GIMP .gpl, JASC and RIFF .pal, Adobe .act, Lospec .hex, PNG PLTE).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/types.h"
#include "formats/bmp.h"

namespace kyvo {

// What a reader set: entries 0..count-1 (the rest keep their levels), and how many 8-bit
// levels lost low bits on the way to 6 bits (v >> 2 is not undone by Level8). A palette made
// of a picture's own colours also says how many colours were merged into others and the
// largest error that this gave a pixel (as in formats/quantize.h).
struct PaletteRead {
  int count = 0;
  int changed = 0;
  int merged = 0, largest = 0;
};

// Readers take only the bytes their format needs from the source, so a palette's size does
// not matter. A refusal is IoError{"read", src.name, 0, reason} and leaves pal as it was.
using PaletteReader = IoResult<PaletteRead> (*)(const ByteSource& src, VGAPaletteType& pal);
// Entries from the 8-bit colours of a picture's palette (at most 256 are taken).
PaletteRead FromLevels8(const std::vector<Rgb8>& colours, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeSvp(const ByteSource& src, VGAPaletteType& pal);
// A BMP of more than 8 bits a pixel without a colour table: the colours of its pixels, at most
// 256 as they are, more reduced to 256 (OwnPalette).
IoResult<PaletteRead> DecodeBmpPalette(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeIlbmPalette(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeAct(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeRiffPal(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeGpl(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodeJascPal(const ByteSource& src, VGAPaletteType& pal);  // or RIFF
IoResult<PaletteRead> DecodeHex(const ByteSource& src, VGAPaletteType& pal);
IoResult<PaletteRead> DecodePngPalette(const ByteSource& src, VGAPaletteType& pal);
// The UTF-8 byte-order mark that Windows editors put before a text palette; its readers skip it.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Writers of all 256 entries. All but EncodeSvp write 8-bit levels widened by Level8, so they
// hold 6-bit levels (0..63) only. name is the palette's name where a format keeps one.
using PaletteWriter = std::vector<uint8_t> (*)(const VGAPaletteType& pal, const std::string& name);
std::vector<uint8_t> EncodeSvp(const VGAPaletteType& pal, const std::string& name = "");
std::vector<uint8_t> EncodeGpl(const VGAPaletteType& pal, const std::string& name);
std::vector<uint8_t> EncodeJascPal(const VGAPaletteType& pal, const std::string& name = "");
std::vector<uint8_t> EncodeAct(const VGAPaletteType& pal, const std::string& name = "");
std::vector<uint8_t> EncodeHex(const VGAPaletteType& pal, const std::string& name = "");
// A 16 x 16 indexed PNG, pixel (x, y) in colour 16y + x.
std::vector<uint8_t> EncodePngSwatch(const VGAPaletteType& pal, const std::string& name = "");

struct PaletteFormat {
  const char* name;   // as --from and --to take it: svp gpl pal act hex png bmp lbm
  const char* title;  // what it is, for a listing
  PaletteReader read;
  PaletteWriter write;  // null for the formats that are only read
};
// By a format's name or one of its extensions (lbm, iff, ilbm), without regard to case.
const PaletteFormat* FindPaletteFormat(const std::string& name);
// By the extension of a path; null when it has none that names a format.
const PaletteFormat* PaletteFormatOf(const std::string& path);
std::string PaletteFormatNames();  // "svp, gpl, ..." for messages

// Opens the file and reads it with the format's reader.
IoResult<PaletteRead> ReadPaletteFile(const std::string& path, PaletteReader read,
                                      VGAPaletteType& pal);

}  // namespace kyvo
