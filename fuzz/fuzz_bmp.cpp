// The cut-out's BMP reader on any bytes: no crash, a picture it accepts is whole, also when only
// its first rows are asked for, and one it refuses holds no pixels.
#include <cstdlib>

#include "formats/bmp.h"
#include "rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pic = kyvo::ReadBmp(kyvo::MemorySource(data, size, "fuzz"));
  if (!pic.ok()) return 0;
  if (!pic->refused.empty()) {
    if (!pic->pixels.empty() || !pic->rgba.empty()) abort();
    return 0;
  }
  const int64_t w = pic->width, rows = pic->Rows();
  if (w < 1 || w > kyvo::MaxPictureW || rows < 1 || rows > kyvo::MaxPictureH) abort();
  const size_t n = static_cast<size_t>(w * rows);
  if (pic->Direct() ? pic->rgba.size() != n || !pic->pixels.empty()
                    : pic->pixels.size() != n || !pic->rgba.empty())
    abort();
  CheckRows some(data[size - 1]);
  auto part =
      kyvo::ReadBmpRows(kyvo::MemorySource(data, size), kyvo::MaxPictureW, kyvo::MaxPictureH, some);
  if (part.ok() && part->refused.empty()) some.Check();
  return 0;
}
