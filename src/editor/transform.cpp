// Mirrors, scrolls and rotations.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::MirrorLeftRight() {}
void Kyvo::MirrorUpDown() {}
void Kyvo::ScrollLeft() {}
void Kyvo::ScrollRight() {}
void Kyvo::ScrollUp() {}
void Kyvo::ScrollDown() {}
void Kyvo::Rotate(long double) {}
void Kyvo::FreeRotate() {}

}  // namespace kyvo
