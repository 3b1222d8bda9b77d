// The one-line text field.
#include "gfx/grafikk.h"

namespace kyvo {

std::string Grafikk::LesStreng(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, bool) { return ""; }

}  // namespace kyvo
