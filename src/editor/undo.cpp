// Undo, copy and paste.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::GetUndo() {}
void Kyvo::UndoIconFunc() {}
void Kyvo::CopyIconFunc() {}
void Kyvo::PasteIconFunc() {}
void Kyvo::TrspPasteIconFunc() {}

}  // namespace kyvo
