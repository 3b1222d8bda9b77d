// Frames of a sheet cut into objects: checked against their picture, turned upright and put
// back at their place in their whole.
#include <algorithm>

#include "formats/kyvfile.h"
#include "formats/picture.h"
#include "formats/sheet.h"

namespace kyvo {
namespace {

// A length at pos lies inside [0, side); every figure is at least 0, so nothing is added.
bool Inside(int64_t pos, int64_t length, int64_t side) {
  return length <= side && pos <= side - length;
}

}  // namespace

std::string FrameLabel(size_t i, const Frame& f) {
  const std::string n = "frame " + std::to_string(i);
  return f.name.empty() ? n : n + " (" + f.name + ")";
}

std::string FrameFault(const Frame& f, int64_t width, int64_t height) {
  if (f.sourceW == 0 || f.sourceH == 0) return "is empty (" + SizeText(f.sourceW, f.sourceH) + ")";
  if (f.sourceW > MaxObjectSide || f.sourceH > MaxObjectSide)
    return "is " + SizeText(f.sourceW, f.sourceH) + ", more than " + std::to_string(MaxObjectSide) +
           " on a side";
  const int64_t across = f.rotated ? f.h : f.w, down = f.rotated ? f.w : f.h;
  if (!Inside(f.x, across, width) || !Inside(f.y, down, height))
    return "does not fit in the picture of " + SizeText(width, height);
  if (!Inside(f.offsetX, f.w, f.sourceW) || !Inside(f.offsetY, f.h, f.sourceH))
    return "is trimmed to " + SizeText(f.w, f.h) + " at " + std::to_string(f.offsetX) + ", " +
           std::to_string(f.offsetY) + ", outside its whole of " + SizeText(f.sourceW, f.sourceH);
  return "";
}

ImageBlock CutFrame(const Frame& f, const uint8_t* index, int64_t width, uint8_t clear) {
  const int64_t bw = EvenSide(f.sourceW), bh = EvenSide(f.sourceH);
  ImageBlock b = NewBlock(static_cast<uint32_t>(bw), static_cast<uint32_t>(bh), clear);
  uint8_t* out = b.data() + 4 + f.offsetY * bw + f.offsetX;
  for (int64_t r = 0; r < f.h; r++) {
    if (!f.rotated) {
      std::copy_n(index + (f.y + r) * width + f.x, f.w, out + r * bw);
      continue;
    }
    // Turned a quarter clockwise, the upright row r is the sheet's column h - 1 - r, top down.
    for (int64_t c = 0; c < f.w; c++)
      out[r * bw + c] = index[(f.y + c) * width + f.x + f.h - 1 - r];
  }
  return b;
}

}  // namespace kyvo
