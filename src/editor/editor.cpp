// The editor loop: each pass shows the coordinates, serves a right press, a left press and a
// waiting key; the commands they run are looked up in commands.cpp.
#include <iterator>
#include <string>

#include "editor/buttons.h"
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::Editor() {
  uint16_t omx = 10000, omy = 10000;
  OldPX = OldPY = 10000;
  ClearStrayQuit();  // a 255 typed into the first size dialog asked for nothing
  Statusbar();
  do EditorPass(omx, omy);
  while (Tast != 255);
}

// One pass never blocks; with the pointer still and nothing pressed it draws nothing.
void Kyvo::EditorPass(uint16_t& omx, uint16_t& omy) {
  if (m.TakeCloseRequest()) {
    AskQuit();
    if (Tast == 255) return;
  }
  ShowCoordinates(omx, omy);
  bool command = RightPress();  // may have changed the objects
  command = LeftPress() || command;
  // A quit confirmed through QUIT ends the pass: a key waiting behind the answer is no command.
  if (Tast != 255 && KeyPressed()) {
    command = true;
    Tast = ReadKey();
    if (Tast == 0) {
      Tast = ReadKey();
      ExtendedKeyCommand(Tast);
    } else {
      KeyCommand(Tast);
    }
  }
  if (command && Tast != 255) UpdateDocument();
}

// The readout trails a moving pointer by one pass: it shows where the pointer was drawn.
void Kyvo::ShowCoordinates(uint16_t& omx, uint16_t& omy) {
  if (MusX() / 4 == omx && MusY() == omy) return;
  Gjempeker();
  xpos = FMusX;
  ypos = FmusY;
  SetColor(Black);
  SetFillStyle(1, White);
  Bar(150, 6, 210, 14);
  if (InView(xpos, ypos)) {
    SetTextJustify(0, 2);
    MoveTo(150, 6);
    OutText("(" + std::to_string(static_cast<uint16_t>(xpos - xs - 2) / Res));
    OutText("," + std::to_string(static_cast<uint16_t>(ypos - ys - 2) / Res) + ")");
  }
  Vispeker(White);
  omx = xpos;
  omy = ypos;
}

// The right button: the background colour from the palette, plain cells in it in the view
// (whatever the tool and the mode), the tile preview filled, or a button's right command.
bool Kyvo::RightPress() {
  if (Musknapp() != 2) return false;
  xpos = MusX() / 4;
  ypos = FmusY;
  const Area area = HitArea(xpos, ypos);
  if (area == Area::Palette) {
    Gjempeker();
    HideSelected();
    BackColor = GetPixel(xpos, ypos);
    ShowSelected();
    Vispeker(White);
    Statusbar();
    return false;
  }
  if (InView(xpos, ypos)) {
    GetUndo();
    SetFillStyle(1, BackColor);
    do {
      xpos = MusX() / 4;
      ypos = MusY();
      Gjempeker();
      if (InView(xpos, ypos)) {
        const uint16_t c = static_cast<uint16_t>(xpos - xs - 2) / Res;
        const uint16_t r = static_cast<uint16_t>(ypos - ys - 2) / Res;
        CellBar(c, r);
        PutPixel(sxs + c, sys + r, BackColor);
      }
      Vispeker(White);
    } while (Musknapp() != 0);
    return true;
  }
  if (area == Area::Tiles) {
    TilePreview(true);
    return false;
  }
  Gjempeker();
  Trykket = CheckButtons(static_cast<int16_t>(xpos), static_cast<int16_t>(ypos));
  Vispeker(White);
  RightCommand(Trykket);
  return Trykket != -1;
}

// The left button: the tool in the view, else a button's command and then the area the press
// landed on.
bool Kyvo::LeftPress() {
  if (Musknapp() != 1) return false;
  xpos = MusX() / 4;
  ypos = FmusY;
  if (InView(xpos, ypos)) {
    GetUndo();
    switch (DrawFunc) {
      case DPIX:
        SetFillStyle(1, RedColor);
        do {
          xpos = MusX() / 4;
          ypos = MusY();
          Gjempeker();
          DrawPixel(xpos, ypos);
          Vispeker(White);
        } while (Musknapp() != 0);
        break;
      case DLINE:
        Drawline();
        break;
      case DBAR:
        DrawBar();
        break;
      case DFILL:
        SmaX = static_cast<uint16_t>(sxs + static_cast<uint16_t>(xpos - xs - 2) / Res);
        SmaY = static_cast<uint16_t>(sys + static_cast<uint16_t>(ypos - ys - 2) / Res);
        FillErUp(static_cast<int16_t>(SmaX), static_cast<int16_t>(SmaY));
        WaitRelease();
        break;
    }
    return true;
  }
  Gjempeker();
  Trykket = CheckButtons(static_cast<int16_t>(xpos), static_cast<int16_t>(ypos));
  Vispeker(White);
  LeftCommand(Trykket);
  // CUT BMP and NEW SIZE leave the click that chose a piece or a size on their own screens:
  // it must not also pick a colour, a tile, a slider value or the number entry.
  if (!KeepsClick(Trykket)) AreasAfterCommand();
  return Trykket != -1;
}

// The areas that a left press on no button may have hit, tested with xpos and ypos as the
// command left them (PickColor leaves 0, 0: no area).
void Kyvo::AreasAfterCommand() {
  switch (HitArea(xpos, ypos)) {
    case Area::Palette:
      Gjempeker();
      HideSelected();
      RedColor = GetPixel(xpos, ypos);
      ShowSelected();
      Vispeker(White);
      Statusbar();
      break;
    case Area::Tiles:
      TilePreview(false);
      break;
    case Area::ObjectNumber:
      if (LastIcon == 0) break;
      SkrivInnIconNr();
      SaveCurrent(Current);
      Current = std::next(ListeStart(), ai);
      CurrentIcon = ai;
      Resize();
      ShowCurrent();
      Statusbar();
      break;
    case Area::ThresholdSlider:
      Treshold = static_cast<uint8_t>(2 * (ypos - 216) + 2);
      DrawTreshold(false);
      break;
    case Area::TranspSlider:
      TrspVal = static_cast<uint8_t>(2 * (ypos - 216) + 2);
      DrawTrspValue(false);
      break;
    case Area::None:
      break;
  }
}

// The commands of more than one step.
void Kyvo::ClearObject() {
  GetUndo();
  SetFillStyle(1, BackColor);
  Bar(sxs, sys, sxe, sye);
  DrawIcon();
}

void Kyvo::EditPalette() {
  SaveCurrent(Current);
  palEdit.Paletten(165, 60, Pal);
  Skjermen();
  DrawBorders();
  ShowCurrent();
  Statusbar();
  MainMouse();
}

void Kyvo::DeleteAll() {
  if (!Quizbox(33, 70, "Delete All?")) return;
  ClearMemory();
  DrawBorders();
  Gjempeker();
  ResetList();
  ShowIcon(Current);
  Vispeker(White);
  DrawIcon();
  Statusbar();
}

// G and R switch the button as a click on it would.
void Kyvo::GridKey() {
  SaveCurrent(Current);
  Gjempeker();
  Grid = !Grid;
  SetButton(Id(Button::Grid), Grid);
  Vispeker(White);
  DrawBorders();
  ShowCurrent();
}

void Kyvo::RawKey() {
  Gjempeker();
  RawSave = !RawSave;
  SetButton(Id(Button::Raw), RawSave);
  Vispeker(White);
}

void Kyvo::StepColour(int by) {
  Gjempeker();
  HideSelected();
  RedColor = static_cast<uint8_t>(RedColor + by);  // wraps 0..255
  ShowSelected();
  Vispeker(White);
  Statusbar();
}

void Kyvo::GridCommand() {
  SaveCurrent(Current);
  Grid = !Grid;
  DrawBorders();
  ShowCurrent();
}

void Kyvo::AskQuit() {
  const bool yes = Quizbox(500, 430, "Quit?");
  m.TakeCloseRequest();  // a close asked for while the box showed has had its answer
  if (yes)
    Tast = 255;
  else
    ClearStrayQuit();
}

// Only the current object changes its size; the old pixels stay anchored at the top-left.
void Kyvo::NewSizeCommand() {
  if (!Quizbox(300, 430, "Resize?")) return;
  SaveCurrent(Current);
  // A step of the history, though not of U: its snapshot stays as it was.
  Current->History.Record(Current->Iconpeker);
  ChooseSize();
  Gjempeker();
  SetFillStyle(1, Black);
  Bar(150, 20, 486, 360);  // the canvas area as a scratch surface
  ImageBlock block(ImageBytes(BoxWidth, BoxHeight), 0);
  PutImage(150, 20, Current->Iconpeker, 0);
  GetImage(150, 20, 150 + sxe - sxs, 20 + sye - sys, block);
  Vispeker(White);
  Current->Size = static_cast<uint16_t>(block.size());
  Current->Iconpeker = std::move(block);
  DrawBorders();
  ShowCurrent();
  Statusbar();
}

void Kyvo::PickColor() {
  Gjempeker();
  HideSelected();
  SetButton(Id(Button::GetColor), true);
  Vispeker(White);
  WaitRelease();
  do {
    if (MusX() / 4 != xpos || MusY() != ypos) {
      Gjempeker();
      xpos = MusX() / 4;
      ypos = FmusY;
      Vispeker(White);
    }
  } while (Musknapp() == 0);
  Gjempeker();  // the screen's colour, not the pointer's
  if (Musknapp() == 2)
    BackColor = GetPixel(xpos, ypos);
  else
    RedColor = GetPixel(xpos, ypos);
  WaitRelease();
  SetButton(Id(Button::GetColor), false);
  xpos = 0;
  ypos = 0;
  ShowSelected();
  Vispeker(White);
  Statusbar();
}

void Kyvo::SkrivInnIconNr() {
  Gjempeker();  // the pointer rests on the field
  SetFillStyle(1, Black);
  Bar(57, 42, 93, 68);
  Vispeker(White);
  ai = 0;
  MoveTo(63, 51);
  SetColor(White);
  SetTextJustify(0, 2);
  do {
    Tast = ReadKey();
    if (Tast >= '0' && Tast <= '9') {
      // Leading zeros can be typed for ever: only the digits that fit the field are echoed.
      if (GetX() + 8 <= 95) {
        Gjempeker();
        OutText(std::string(1, static_cast<char>(Tast)));
        Vispeker(White);
      }
      ai = static_cast<int16_t>(ai * 10 + (Tast - '0'));
      if (ai > LastIcon + 1) {
        ai = static_cast<int16_t>(LastIcon + 1);
        Tast = 13;
      }
    }
  } while (Tast != 13);
  if (ai > 0) ai--;
}

// Copies of the object in the tile preview: all that fit (fill) or the one under the pointer.
void Kyvo::TilePreview(bool fill) {
  Gjempeker();
  ImageBlock block(ImageBytes(BoxWidth, BoxHeight), 0);
  GetImage(sxs, sys, sxe, sye, block);
  const uint16_t cols = 128 / BoxWidth, rows = 128 / BoxHeight;
  if (fill) {
    for (uint16_t c = 0; c < cols; c++)
      for (uint16_t r = 0; r < rows; r++)
        PutImage(500 + c * BoxWidth, 100 + r * BoxHeight, block, 0);
  } else {
    const uint16_t c = static_cast<uint16_t>(xpos - 500) / BoxWidth;
    const uint16_t r = static_cast<uint16_t>(ypos - 100) / BoxHeight;
    if (c < cols && r < rows) PutImage(500 + c * BoxWidth, 100 + r * BoxHeight, block, 0);
  }
  Vispeker(White);
}

// Inside the inner frame, off the one-pixel ring; unsigned 16-bit comparisons.
bool Kyvo::InView(uint16_t x, uint16_t y) const {
  return static_cast<uint16_t>(xs + 1) < x && x < static_cast<uint16_t>(xe - 1) &&
         static_cast<uint16_t>(ys + 1) < y && y < static_cast<uint16_t>(ye - 1);
}

}  // namespace kyvo
