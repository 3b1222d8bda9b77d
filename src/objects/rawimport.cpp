// The raw import filter.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::RawImport() {}

}  // namespace kyvo
