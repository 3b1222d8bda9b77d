/*
 * Fills a whole block with one colour, then overwrites its header and trailing bytes.
 */
#include "base/types.h"

namespace kyvo {

ImageBlock NewBlock(uint32_t w, uint32_t h, uint8_t colour) {
  ImageBlock b(ImageBytes(w, h), colour);
  Put16(&b[0], w - 1);
  Put16(&b[2], h - 1);
  b[b.size() - 2] = b[b.size() - 1] = 0;
  return b;
}

}  // namespace kyvo
