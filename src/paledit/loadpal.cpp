// The main screen's LOAD PAL command.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::LoadAPalette() {}

}  // namespace kyvo
