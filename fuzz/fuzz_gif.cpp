// The GIF reader on any bytes, as info walks its blocks and as the frames are decoded: no
// crash; a refusal gives its reason; decoding never accepts what the walk refuses, and a file
// it accepts has every frame whole, as the walk saw it. Sides are held to 1024 here, so that
// no frame can ask for more than the fuzzer's 8 MB cap.
#include <cstdlib>

#include "formats/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  auto walked = kyvo::ReadGif(bytes, "fuzz", false);
  auto decoded = kyvo::ReadGif(bytes, "fuzz", true, 1024);
  if ((!walked.ok() && walked.error.why.empty()) || (!decoded.ok() && decoded.error.why.empty()))
    abort();
  if (!decoded.ok()) return 0;
  if (!walked.ok() || walked->frames.size() != decoded->frames.size() ||
      walked->loops != decoded->loops || walked->global.size() != decoded->global.size())
    abort();
  for (size_t k = 0; k < decoded->frames.size(); k++) {
    const kyvo::GifFrame &f = decoded->frames[k], &w = walked->frames[k];
    if (f.width != w.width || f.height != w.height || f.delay != w.delay || f.clear != w.clear ||
        f.index.size() != static_cast<size_t>(f.width) * static_cast<size_t>(f.height) ||
        !w.index.empty() || f.delay < -1 || f.delay > 655350 || f.clear < -1 || f.clear > 255)
      abort();
  }
  return 0;
}
