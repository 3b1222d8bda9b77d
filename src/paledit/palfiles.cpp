// Palette files: .SVP, and the colour tables of BMP and ILBM pictures.
#include <cctype>

#include "formats/palette.h"
#include "paledit/paledit.h"

namespace kyvo {
namespace {

// A refused file leaves the palette as it was; the reader takes only what it needs, so a
// palette file may be of any size.
IoResult<bool> LoadWith(PaletteReader read, const std::string& name, VGAPaletteType& pal) {
  auto r = ReadPaletteFile(name, read, pal);
  if (!r.ok()) return r.error;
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
