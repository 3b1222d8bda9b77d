// Fuzz target: DecodeSvp on any bytes.
#include "palfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPaletteReader(kyvo::DecodeSvp, data, size);
  return 0;
}
