// Undo, copy and paste.
#include "editor/kyvo.h"

namespace kyvo {

// Every reader of the image box runs with the pointer hidden, so that the arrow's pixels
// never enter a buffer.

void Kyvo::GetUndo() {
  Gjempeker();
  UndoSize = static_cast<uint16_t>(BoxWidth * BoxHeight + 6);
  UndoBoxWidth = static_cast<uint8_t>(BoxWidth);
  UndoBoxHeight = static_cast<uint8_t>(BoxHeight);
  UndoBox = ImageBlock(UndoSize);
  GetImage(sxs, sys, sxe, sye, UndoBox);
  Vispeker(White);
}

void Kyvo::UndoIconFunc() {
  // A snapshot of another size belongs to no object that is shown now.
  if (UndoBoxWidth != BoxWidth || UndoBoxHeight != BoxHeight) return;
  Gjempeker();
  PutImage(sxs, sys, UndoBox, 0);
  Vispeker(White);
  SaveCurrent(Current);
  DrawIcon();
}

void Kyvo::CopyIconFunc() {
  Gjempeker();
  CopySize = static_cast<uint16_t>(BoxWidth * BoxHeight + 6);
  CopyBoxWidth = static_cast<uint8_t>(BoxWidth);
  CopyBoxHeight = static_cast<uint8_t>(BoxHeight);
  CopyBox = ImageBlock(CopySize);
  GetImage(sxs, sys, sxe, sye, CopyBox);
  Vispeker(White);
}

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
  k.Gjempeker();
  k.ShowIcon(k.Current);
  k.Vispeker(k.White);
  k.DrawIcon();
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
