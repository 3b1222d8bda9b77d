// Fuzz target: the text palette readers (GIMP, JASC-PAL, hex), each on the same bytes.
#include "palfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (auto read : {kyvo::DecodeGpl, kyvo::DecodeJascPal, kyvo::DecodeHex})
    CheckPaletteReader(read, data, size);
  return 0;
}
