// The unit Grafikk: colour services (palette, colour matching, interface colours, fades),
// the software mouse pointer, bevels and windows, the text field, the file selector and
// the message box. Its members are defined across the files of src/ui/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"
#include "ui/mus.h"

namespace kyvo {

// The text in at most `width` characters: a longer one is ".." and its end.
std::string ShortenLeft(const std::string& s, size_t width);

class Grafikk : public Mus {
 public:
  using Mus::Mus;

  // Interface colour indices; the grey scheme sets them from the palette in use.
  uint8_t txtcol = 0, light = 1, medium = 2, dark = 3, White = 0, Black = 0;

  // The software pointer: hot spot as last shown, and the 9 x 15 area under it.
  uint16_t FMusX = 0, FmusY = 0;
  ImageBlock BakMus = NewBlock(9, 15);

  // --- colour services (ui/colour.cpp) ---
  void SuperVGA(int M, const std::string& DriverName, const std::string& Hvor);
  void VGASetAllPalette(VGAPaletteType P);
  static void StillPalette(uint8_t farge, uint8_t R, uint8_t G, uint8_t B, VGAPaletteType& Til);
  static void Allblack(VGAPaletteType& Til);
  static uint8_t FinnFarge(uint8_t R, uint8_t G, uint8_t B, const VGAPaletteType& Fra);
  void SetColorIndex(uint8_t int1, uint8_t int2, uint8_t int3, uint8_t int4,
                     const VGAPaletteType& Pal);
  // The grey scheme: sets the interface colours from the palette and returns the
  // background (the entry nearest to grey 30), which is also `medium`.
  uint8_t GreyScheme(const VGAPaletteType& Pal);
  void FadeOut(uint8_t Speed, VGAPaletteType Pal);
  void FadeIn(uint8_t Speed, VGAPaletteType Pal);

  // --- software pointer (ui/pointer.cpp) ---
  void Vispeker(uint8_t Farge);
  void Gjempeker();
  void TrackPointer();  // redraws the pointer when the mouse has moved

  // --- bevels and windows (ui/bevel.cpp) ---
  void Shade(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, bool innut);
  void ShadeWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, const std::string& title,
                   uint8_t TCol);
  void ShadeHLine(uint16_t X1, uint16_t Y1, uint16_t X2, bool Outward);

  // --- text field (ui/textfield.cpp) ---
  // The keys of a one-line entry at the current position, text already shown there, until
  // Enter or Esc, left in key: letters come upper case, a key that accept takes is added in ink
  // (up to maxLen characters), Backspace takes the last one back; a block cursor of w x h
  // blinks in ink on paper. Returns the text as it stands at the end.
  struct Entry {
    uint16_t w, h;
    uint8_t ink, paper;
    size_t maxLen;
    bool (*accept)(uint8_t key);
  };
  std::string EntryKeys(std::string text, const Entry& e, uint8_t& key);
  // start: what the field holds when it opens, of characters it accepts (past txlen left out).
  std::string LesStreng(uint16_t xx, uint16_t yy, uint16_t fwidth, uint16_t fheight, uint16_t txlen,
                        bool Sbox, const std::string& start = "");

  // --- file selector (ui/fileselector.cpp) ---
  std::string GetFileName(uint16_t xxx, uint16_t yyy, const std::string& wildcards, uint8_t TheCol,
                          uint8_t DirCol, uint8_t TheBack);

  // --- message box (ui/msgbox.cpp) ---
  // A small window like the yes/no box with the lines and an OK button, centred on the
  // screen; closed by Enter, Esc or a left click; the pixels under it are put back.
  // Called with the pointer shown; returns with it shown.
  void MessageBox(const std::vector<std::string>& lines);
  // A line of the message box: the words whole, the path shortened from the left to fit.
  static std::string MessageLine(const std::string& words, const std::string& path);
  // The lines in a window of their width, centred on the screen: those that begin with a
  // blank in Black, the others (headings) in White. Any key or click closes it, and the screen
  // under it comes back. Called with the pointer shown; returns with it shown.
  void HelpWindow(const std::string& title, const std::vector<std::string>& lines);

 private:
  class Overlay;
};

}  // namespace kyvo
