// The colours every program starts from: the built-in palette and the nearest-colour rule.
#pragma once
#include <cstdint>

#include "base/types.h"

namespace kyvo {

// The palette the editor starts with when no DEFAULT.SVP is found (Setfarger); kyvo-convert
// starts from it too.
VGAPaletteType BuiltInPalette();

// The entry of Fra nearest to the levels R, G, B (FinnFarge of the unit Grafikk, which
// forwards here).
uint8_t FinnFarge(uint8_t R, uint8_t G, uint8_t B, const VGAPaletteType& Fra);

}  // namespace kyvo
