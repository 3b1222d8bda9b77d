// Fuzz target: DecodeIlbmPalette on any bytes. A refused file must leave the palette as it was.
#include "paledit/paledit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  kyvo::VGAPaletteType pal;
  for (int i = 0; i < 256; i++) pal[i] = {1, 2, static_cast<uint8_t>(i)};
  const kyvo::VGAPaletteType before = pal;
  if (!kyvo::DecodeIlbmPalette(bytes, pal).empty() && pal != before) __builtin_trap();
  return 0;
}
