// Undo, copy and paste.
#include "editor/kyvo.h"

namespace kyvo {

// Every reader of the image box runs with the pointer hidden, so that the arrow's pixels
// never enter a buffer.

namespace {

// A buffer replaced whole by the image box; its recorded size is the low 8 bits of the box's.
void TakeBox(Kyvo& k, ImageBlock& box, uint16_t& size, uint8_t& w, uint8_t& h) {
  k.Gjempeker();
  size = static_cast<uint16_t>(k.BoxWidth * k.BoxHeight + 6);
  w = static_cast<uint8_t>(k.BoxWidth);
  h = static_cast<uint8_t>(k.BoxHeight);
  box = ImageBlock(size);
  k.GetImage(k.sxs, k.sys, k.sxe, k.sye, box);
  k.Vispeker(k.White);
}

}  // namespace

// The snapshot is also the object's state before the change: the change before it, if any,
// becomes a step of the history.
void Kyvo::GetUndo() {
  TakeBox(*this, UndoBox, UndoSize, UndoBoxWidth, UndoBoxHeight);
  UndoSerial = Current->Serial;
  Current->History.Record(UndoBox);
}

void Kyvo::HistoryStep(bool back) {
  SaveCurrent(Current);
  ImageBlock& now = Current->Iconpeker;
  const uint32_t w = BlockWidth(now), h = BlockHeight(now);
  if (!(back ? Current->History.Back(now) : Current->History.Forward(now))) return;
  Current->Size = static_cast<uint16_t>(now.size());
  if (BlockWidth(now) != w || BlockHeight(now) != h) {
    Resize();  // a step across a new size
    Statusbar();
  }
  ShowCurrent();
}

void Kyvo::UndoIconFunc() {
  // The snapshot is only ever put back on the object it came from, at the size it had.
  if (UndoSerial != Current->Serial || UndoBoxWidth != BoxWidth || UndoBoxHeight != BoxHeight)
    return;
  Gjempeker();
  PutImage(sxs, sys, UndoBox, 0);
  Vispeker(White);
  SaveCurrent(Current);
  DrawIcon();
}

void Kyvo::CopyIconFunc() { TakeBox(*this, CopyBox, CopySize, CopyBoxWidth, CopyBoxHeight); }

namespace {

// The view area is the scratch canvas: Lay draws the new object at its top-left corner,
// which is then taken back as a block of the current object's size.
template <class Lay>
void PasteThroughView(Kyvo& k, Lay&& lay) {
  k.SaveCurrent(k.Current);
  k.GetUndo();
  k.Gjempeker();
  k.SetFillStyle(1, k.Black);
  k.Bar(150, 20, 486, 360);
  lay();
  k.GetImage(150, 20, 150 + k.sxe - k.sxs, 20 + k.sye - k.sys, k.Current->Iconpeker);
  k.Vispeker(k.White);
  k.DrawBorders();
  k.ShowCurrent();
  k.Statusbar();
}

}  // namespace

void Kyvo::PasteIconFunc() {
  PasteThroughView(*this, [this] { PutImage(150, 20, CopyBox, 0); });
}

void Kyvo::TrspPasteIconFunc() {
  PasteThroughView(*this, [this] {
    PutImage(150, 20, Current->Iconpeker, 0);
    // The copy's own header gives its row length, also for objects too wide for the 8-bit
    // recorded size.
    const uint32_t w = BlockWidth(CopyBox), h = BlockHeight(CopyBox);
    for (uint32_t y = 0; y < h; y++)
      for (uint32_t x = 0; x < w; x++) {
        const uint8_t b = CopyBox[4 + y * w + x];
        if (b != BackColor) PutPixel(150 + static_cast<int>(x), 20 + static_cast<int>(y), b);
      }
  });
}

}  // namespace kyvo
