// Fuzz target: the RIFF palette and Adobe colour table readers, each on the same bytes.
#include "palfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (auto read : {kyvo::DecodeRiffPal, kyvo::DecodeAct}) CheckPaletteReader(read, data, size);
  return 0;
}
