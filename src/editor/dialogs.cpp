// The editor's dialogs: size, number entry, yes/no.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::ChooseSize() {
  BoxWidth = BoxHeight = 16;
  DrawBorders();
}
int16_t Kyvo::LesTall(int16_t, int16_t) { return 0; }
bool Kyvo::Quizbox(int16_t, int16_t, const std::string&) { return true; }

}  // namespace kyvo
