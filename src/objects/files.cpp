// Object files and raw files.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::SaveIconFunc() {}
void Kyvo::LoadIconFunc() {}
IoResult<bool> Kyvo::SaveIcons() { return true; }
IoResult<bool> Kyvo::SaveRawIcons() { return true; }
IoResult<bool> Kyvo::LoadIcon() { return true; }

}  // namespace kyvo
