// The unit Knapper: one table of on-screen buttons; defining, drawing, pressing and
// reporting them by id.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/grafikk.h"

namespace kyvo {

enum Funk : uint8_t { DISABLED = 0, INNOUT = 1, SWITCH = 2, GROUP = 3 };

// Draws a button's glyph with its top-left corner at (X, Y).
using GfxFunction = std::function<void(int16_t X, int16_t Y)>;

struct KnappInfo {
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string tekst;
  GfxFunction GFunc;
  Funk func = DISABLED;
  bool inne = false;  // shown pressed
  uint8_t groupnr = 0;
};

class Knapper : public Grafikk {
 public:
  using Grafikk::Grafikk;
  static constexpr int Maxknapper = 50;
  std::array<KnappInfo, Maxknapper + 1> Knapp{};

  void InitButton(uint8_t id, uint16_t xs, uint16_t ys, uint16_t xe, uint16_t ye,
                  const std::string& txt, Funk Fu, uint8_t Gnr);
  void InitButtonFunc(uint8_t id, uint16_t xs, uint16_t ys, uint16_t xe, uint16_t ye,
                      GfxFunction Gfx, Funk Fu, uint8_t Gnr);
  void DrawButton(uint8_t id);
  int16_t CheckButtons(int16_t x, int16_t y);
  void SetButton(uint8_t id, bool iu);
};

}  // namespace kyvo
