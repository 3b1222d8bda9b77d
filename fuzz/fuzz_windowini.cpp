// Fuzz target: ParseWindowIni on any text. Whatever it takes, written out it reads back the same.
#include "machine/sdl/windowini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto s = kyvo::ParseWindowIni(std::string(reinterpret_cast<const char*>(data), size));
  if (s && kyvo::ParseWindowIni(kyvo::FormatWindowIni(*s)) != s) __builtin_trap();
  return 0;
}
