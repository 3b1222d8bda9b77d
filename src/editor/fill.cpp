// Flood fill.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::FillErUp(int16_t, int16_t) {}

}  // namespace kyvo
