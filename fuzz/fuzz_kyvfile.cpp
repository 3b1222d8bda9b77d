// The object-file decoder on any bytes: no crash, and an accepted file splits without loss.
#include <cstdlib>

#include "formats/kyvfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  auto blocks = kyvo::DecodeObjectFile(bytes, "fuzz");
  if (!blocks.ok()) return 0;
  std::vector<uint8_t> again;
  for (const auto& b : *blocks) {
    const uint32_t w = kyvo::BlockWidth(b), h = kyvo::BlockHeight(b);
    if (w % 2 || h % 2 || w < 2 || h < 2 || w > 64 || h > 64 || b.size() != w * h + 6) abort();
    again.insert(again.end(), b.begin(), b.end());
  }
  if (again != bytes || blocks->empty() || blocks->size() > 256) abort();
  return 0;
}
