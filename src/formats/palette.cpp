// The palette formats by name and extension, and what their readers share.
#include "formats/palette.h"

#include <algorithm>
#include <cctype>

#include "formats/palread.h"
#include "formats/png.h"

namespace kyvo {

namespace palread {

IoResult<std::vector<uint8_t>> ReadSpan(const ByteSource& src, int64_t pos, size_t n) {
  std::vector<uint8_t> bytes(n);
  if (auto r = ReadAt(src, pos, bytes.data(), n); !r.ok()) return r.error;
  return bytes;
}

IoResult<std::vector<uint8_t>> ReadAll(const ByteSource& src) {
  // The cast also turns a negative size into a huge one, which is refused here.
  if (static_cast<uint64_t>(src.size) > MaxWholeFileBytes) return Refuse(src, "file too large");
  return ReadSpan(src, 0, static_cast<size_t>(src.size));
}

// A full list returns before counting, so changed covers stored entries only. Each level counts by
// itself: 200 to 203 all become 50, and as Level8(50) can equal only one of them, at least three
// of the four count as changed.
bool Entries8::Add(uint8_t r, uint8_t g, uint8_t b) {
  if (e.size() == 256) return false;
  for (uint8_t v : {r, g, b}) changed += Level8(static_cast<uint8_t>(v >> 2)) != v;
  e.push_back(
      {static_cast<uint8_t>(r >> 2), static_cast<uint8_t>(g >> 2), static_cast<uint8_t>(b >> 2)});
  return true;
}

// Add's limit of 256 keeps this copy inside the palette; entries past Size() are not touched.
PaletteRead Entries8::Store(VGAPaletteType& pal) const {
  std::copy(e.begin(), e.end(), pal.begin());
  return {Size(), changed};
}

}  // namespace palread

// Colours after the 256th are dropped without a refusal, unlike in the text readers.
PaletteRead FromLevels8(const std::vector<Rgb8>& colours, VGAPaletteType& pal) {
  palread::Entries8 e;
  for (const Rgb8& c : colours)
    if (!e.Add(c.r, c.g, c.b)) break;
  return e.Store(pal);
}

namespace {

// Names must be lower case, because FindPaletteFormat lowers only what it is asked for. The order
// here is the order PaletteFormatNames lists.
const PaletteFormat Formats[] = {
    {"svp", "KYVO palette", DecodeSvp, EncodeSvp},
    {"gpl", "GIMP palette", DecodeGpl, EncodeGpl},
    {"pal", "JASC or RIFF palette", DecodeJascPal, EncodeJascPal},
    {"act", "Adobe colour table", DecodeAct, EncodeAct},
    {"hex", "hex palette", DecodeHex, EncodeHex},
    {"png", "PNG palette", DecodePngPalette, EncodePngSwatch},
    {"bmp", "BMP colour table", DecodeBmpPalette, nullptr},
    {"lbm", "ILBM colour map", DecodeIlbmPalette, nullptr},
};

std::string Lower(std::string s) {
  // std::tolower is undefined for a negative char, hence the cast to unsigned.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const PaletteFormat* FindPaletteFormat(const std::string& name) {
  std::string n = Lower(name);
  if (n == "iff" || n == "ilbm") n = "lbm";
  for (const PaletteFormat& f : Formats)
    if (n == f.name) return &f;
  return nullptr;
}

const PaletteFormat* PaletteFormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "my.pal/colours" has no extension, though
  // its last dot is followed by "pal".
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
  return FindPaletteFormat(path.substr(dot + 1));
}

std::string PaletteFormatNames() {
  std::string all;
  for (const PaletteFormat& f : Formats) all += (all.empty() ? "" : ", ") + std::string(f.name);
  return all;
}

IoResult<PaletteRead> ReadPaletteFile(const std::string& path, PaletteReader read,
                                      VGAPaletteType& pal) {
  // Stays open until the reader returns, since the reader fetches its bytes through the source
  // made from it.
  DosFile f;
  if (auto r = f.Open(path); !r.ok()) return r.error;
  auto size = f.Size();
  if (!size.ok()) return size.error;
  return read(FileSource(f, *size), pal);
}

}  // namespace kyvo
