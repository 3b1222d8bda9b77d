// The PNG reader on any bytes: no crash, and a picture it accepts is whole, also when only its
// first rows are asked for. Sides are held to 1024 here, so that no input can ask for an
// allocation over the fuzzer's 8 MB cap (1024 x 1024 samples of 4 bytes); the limit is checked
// the same way at any size.
#include <cstdlib>

#include "formats/picture.h"
#include "rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int32_t side = 1024;
  auto pic = kyvo::DecodePng(std::vector<uint8_t>(data, data + size), "fuzz", side);
  if (!pic.ok()) return 0;
  if (pic->width < 1 || pic->width > side || pic->height < 1 || pic->height > side) abort();
  const size_t n = static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height);
  if (pic->indexed ? pic->index.size() != n || pic->palette.size() > 256 || !pic->rgba.empty()
                   : pic->rgba.size() != n || !pic->index.empty())
    abort();
  CheckRows some(size > 0 ? data[size - 1] : 0);
  if (kyvo::DecodePng(kyvo::MemorySource(data, size), side, &some).ok()) some.Check();
  return 0;
}
