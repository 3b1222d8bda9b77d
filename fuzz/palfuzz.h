// What every palette reader must do with any bytes: a refusal leaves the palette as it was;
// a file that is read sets its first 1..256 entries and leaves the others.
#pragma once
#include "formats/palette.h"

inline void CheckPaletteReader(kyvo::PaletteReader read, const uint8_t* data, size_t size) {
  kyvo::VGAPaletteType pal;
  for (int i = 0; i < 256; i++) pal[i] = {1, 2, static_cast<uint8_t>(i)};
  const kyvo::VGAPaletteType before = pal;
  auto r = read(kyvo::MemorySource(data, size, "fuzz"), pal);
  if (!r.ok()) {
    if (pal != before) __builtin_trap();
    return;
  }
  if (r->count < 1 || r->count > 256 || r->changed < 0 || r->changed > 3 * r->count)
    __builtin_trap();
  for (int i = r->count; i < 256; i++)
    if (pal[i] != before[i]) __builtin_trap();
}
