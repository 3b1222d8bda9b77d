// The line and bar tools.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::Drawline() {}
void Kyvo::DrawBar() {}

}  // namespace kyvo
