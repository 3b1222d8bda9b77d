// The object list's commands: the current object's true pixels live in the image box on the
// screen; SaveCurrent and ShowIcon move them between the box and the list.
#include <iterator>

#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::ResetList() {
  Liste.clear();
  Pekerliste node = NewNode(BoxWidth, BoxHeight);
  GetImage(sxs, sys, sxe, sye, node.Iconpeker);
  Liste.push_back(std::move(node));
  Current = Liste.begin();
  LastIcon = 0;
  CurrentIcon = 0;
}

void Kyvo::ClearMemory() {
  Liste.clear();
  Current = Liste.end();
  LastIcon = 0;
}

// Callers that can tell the user check ListFull first; this only keeps the limit.
void Kyvo::NewIcon() {
  if (ObjectCount() >= MaxObjects) return;
  Pekerliste node = NewNode(BoxWidth, BoxHeight);
  GetImage(sxs, sys, sxe, sye, node.Iconpeker);
  Current = Liste.insert(std::next(Current), std::move(node));
  LastIcon++;
  CurrentIcon++;
}

void Kyvo::ShowIcon(ListeNode p) { PutImage(sxs, sys, p->Iconpeker, 0); }

void Kyvo::SaveCurrent(ListeNode p) {
  Gjempeker();  // the pointer's pixels must never enter the object
  p->Size = static_cast<uint16_t>(ImageBytes(BoxWidth, BoxHeight));
  p->Iconpeker.resize(p->Size);  // reused in place: its size is the current object's
  GetImage(sxs, sys, sxe, sye, p->Iconpeker);
  Vispeker(White);
}

bool Kyvo::ListFull() {
  if (ObjectCount() < MaxObjects) return false;
  MessageBox({"List full", "At most 256 objects"});
  return true;
}

void Kyvo::InsertIcon() {
  if (ListFull() || !Quizbox(40, 90, "Insert?")) return;
  SaveCurrent(Current);
  DrawBorders();
  Gjempeker();  // the new object is the blank box, without the pointer on it
  Pekerliste node = NewNode(BoxWidth, BoxHeight);
  GetImage(sxs, sys, sxe, sye, node.Iconpeker);
  Current = Liste.insert(Current, std::move(node));
  LastIcon++;
  ShowIcon(Current);
  Vispeker(White);
  DrawIcon();
  Statusbar();
}

void Kyvo::DeleteIcon() {
  if (LastIcon == 0) return;
  if (!Quizbox(100, 90, "Delete?")) return;
  Current = Erase(Liste, Current, CurrentIcon);
  Resize();
  ShowCurrent();
  LastIcon--;
  Statusbar();
}

void Kyvo::StepBack(int16_t Nr) {
  if (CurrentIcon <= 0) return;
  SaveCurrent(Current);
  Step(Current, CurrentIcon, -Nr, LastIcon);
  Resize();
  ShowCurrent();
  Statusbar();
  WaitRelease();  // one click, one step
}

void Kyvo::StepForward(int16_t Nr) {
  SaveCurrent(Current);
  if (CurrentIcon < LastIcon) {
    Step(Current, CurrentIcon, Nr, LastIcon);
    Resize();
    ShowCurrent();
  } else if (!ListFull() && Quizbox(33, 70, "New?")) {
    SaveCurrent(Current);
    DrawBorders();
    Gjempeker();
    NewIcon();
    Vispeker(White);
    DrawIcon();
  }
  Statusbar();
  WaitRelease();
}

}  // namespace kyvo
