// The object list.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::ResetList() {
  Liste.clear();
  // Size counts one byte a pixel and 6 more.
  Liste.push_back(Pekerliste{static_cast<uint16_t>(BoxWidth * BoxHeight + 6), NewBlock(BoxWidth, BoxHeight)});
  GetImage(sxs, sys, sxe, sye, Liste.front().Iconpeker);
  // clear() ended the old iterators, so Current must be set anew; the list then holds one object,
  // numbered 0 by both indexes.
  Current = Liste.begin();
  CurrentIcon = 0;
  LastIcon = 0;
}
void Kyvo::ClearMemory() {}
void Kyvo::NewIcon() {}
void Kyvo::ShowIcon(ListeNode) {}
void Kyvo::SaveCurrent(ListeNode) {}
void Kyvo::InsertIcon() {}
void Kyvo::DeleteIcon() {}
void Kyvo::StepBack(int16_t) {}
void Kyvo::StepForward(int16_t) {}
bool Kyvo::ListFull() { return false; }

}  // namespace kyvo
