// Palette files: .SVP, and the colour tables of BMP and ILBM pictures.
#include "paledit/paledit.h"

namespace kyvo {

std::string DecodeSvp(const std::vector<uint8_t>& bytes, VGAPaletteType& pal) {
  if (bytes.size() < 768) return "shorter than 768 bytes";
  for (int i = 0; i < 256; i++) pal[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return "";
}
std::string DecodeBmpPalette(const std::vector<uint8_t>&, VGAPaletteType&) { return "not built yet"; }
std::string DecodeIlbmPalette(const std::vector<uint8_t>&, VGAPaletteType&) { return "not built yet"; }
std::vector<uint8_t> EncodeSvp(const VGAPaletteType& pal) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pal.data());
  return std::vector<uint8_t>(p, p + 768);
}

IoResult<bool> LoadRGB(const std::string& Loadpalette, VGAPaletteType& Til) {
  auto bytes = ReadWholeFile(Loadpalette);
  if (!bytes.ok()) return bytes.error;
  std::string why = DecodeSvp(*bytes, Til);
  if (!why.empty()) return IoError{"read", Loadpalette, 0, why};
  return true;
}

IoResult<bool> LoadPaletteFile(const std::string& PalNavn, VGAPaletteType& Pal) {
  return LoadRGB(PalNavn, Pal);
}

}  // namespace kyvo
