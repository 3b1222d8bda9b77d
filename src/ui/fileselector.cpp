// The file selector.
#include "gfx/grafikk.h"

namespace kyvo {

std::string Grafikk::GetFileName(uint16_t, uint16_t, const std::string&, uint8_t, uint8_t, uint8_t) {
  return "";
}

}  // namespace kyvo
