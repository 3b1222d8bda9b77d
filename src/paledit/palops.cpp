// Spread, swap and copy between palette entries.
#include "paledit/paledit.h"

namespace kyvo {

void PalEdit::Spread(int16_t, int16_t) {}
void PalEdit::Swap(int16_t, int16_t) {}
void PalEdit::Copy(int16_t, int16_t) {}

}  // namespace kyvo
