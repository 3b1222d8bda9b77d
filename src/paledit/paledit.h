// The unit PalEdit: the palette editor window and its loop, the palette operations and the
// palette files. Its variables are its own, separate from the main program's of the same name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "ui/buttons.h"

namespace kyvo {

// --- palette files (paledit/palfiles.cpp) ---
// The readers and EncodeSvp are in formats/palette.h, shared with the converter.
// Reads an .SVP file into Til; a file that cannot be read or is shorter than 768 bytes is an
// error and Til is left as it was.
IoResult<bool> LoadRGB(const std::string& Loadpalette, VGAPaletteType& Til);
// Reads a palette by the extension of the name (SVP, BMP, LBM, compared without regard to
// case). An unknown extension is no error and leaves Pal unchanged.
IoResult<bool> LoadPaletteFile(const std::string& PalNavn, VGAPaletteType& Pal);
// LoadPaletteFile for a name just chosen in the file selector: a failure is shown in a
// message box and leaves Pal as it was. The pointer is hidden before and after.
void LoadChosenPalette(Grafikk& g, const std::string& name, VGAPaletteType& Pal);

class PalEdit {
 public:
  explicit PalEdit(Knapper& toolkit) : t(toolkit) {}
  Knapper& t;  // the screen, mouse, pointer, bevels and buttons

  static constexpr int ScrW = 310, ScrH = 260, BarsTop = 18, TstBoxX = 8, TstBoxY = 168;

  VGAPaletteType Paltyp{};
  uint16_t RedColor = 0;  // the selected entry
  uint8_t BackGnd = 0;
  uint8_t Tast = ' ';
  uint16_t Trykket = 0;
  int32_t NoMove = -1;    // -1: no redraw pending
  uint32_t LastDrag = 0;  // clock of the last slider drag, for the delayed redraw
  std::string StartDir, FilNavn;
  int16_t AI = 0;
  uint16_t Fra = 1000, til = 1000, xtra = 0;
  long double RR = 0, GG = 0, BB = 0;  // stored with a 40-bit significand

  // --- the window and its loop (paledit/paledit.cpp) ---
  void Paletten(int16_t x, int16_t y, VGAPaletteType& ThePal);
  void Tegnskjerm(int16_t x, int16_t y);
  void RunPalette(int16_t x, int16_t y);
  void RedBar(int16_t x, int16_t y);
  void GreenBar(int16_t x, int16_t y);
  void BlueBar(int16_t x, int16_t y);
  void FargeLinjene(int16_t x, int16_t y);
  void HideSelected(int16_t x, int16_t y);
  void ShowSelected(int16_t x, int16_t y);
  void ShowTstCol(int16_t x, int16_t y, uint8_t Col);
  void UpdateColorSelection();
  void LoadButton(int16_t x, int16_t y);
  void SaveButton(int16_t x, int16_t y);
  void Saver();  // writes Paltyp to FilNavn; a failure is shown in a message box
  void Help();

  // --- operations (paledit/palops.cpp) ---
  void Spread(int16_t x, int16_t y);
  void Swap(int16_t x, int16_t y);
  void Copy(int16_t x, int16_t y);
};

}  // namespace kyvo
