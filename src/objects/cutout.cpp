// Cutting an object out of a BMP picture.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::KlippFraFil(bool) {}

}  // namespace kyvo
