// Frame lists and the cutting: any list is read, and every frame that passes the checks is cut
// from a sheet of up to 1021 x 1021 whose sides the first two bytes give, the sheet's buffer
// exactly its pixels, so that the sanitizers see any read outside it. An object that comes out
// is whole, with even sides of at most 64.
#include <cstdlib>

#include "formats/kyvfile.h"
#include "formats/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int64_t w = 1 + data[0] * 4, h = 1 + data[1] * 4;
  std::vector<uint8_t> sheet(static_cast<size_t>(w * h));
  for (size_t i = 0; i < sheet.size(); i++) sheet[i] = static_cast<uint8_t>(i * 7);
  auto frames = kyvo::ReadFrameList(std::vector<uint8_t>(data + 2, data + size), "fuzz");
  if (!frames.ok()) {
    if (frames.error.Reason().empty()) abort();
    return 0;
  }
  size_t cut = 0;
  for (const kyvo::Frame& f : *frames) {
    if (!kyvo::FrameFault(f, w, h).empty()) continue;
    const kyvo::ImageBlock b = kyvo::CutFrame(f, sheet.data(), w, 0);
    const uint32_t bw = kyvo::BlockWidth(b), bh = kyvo::BlockHeight(b);
    if (!kyvo::ObjectSideFits(bw) || !kyvo::ObjectSideFits(bh) || b.size() != bw * bh + 6) abort();
    if (++cut == kyvo::MaxFileObjects) break;
  }
  return 0;
}
