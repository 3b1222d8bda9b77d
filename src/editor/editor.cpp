// The editor loop and its command dispatch.
#include <iterator>
#include <string>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

bool Within(uint16_t x, uint16_t y, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}
bool OnPalette(uint16_t x, uint16_t y) { return Within(x, y, 30, 369, 605, 404); }
bool OnTiles(uint16_t x, uint16_t y) { return Within(x, y, 500, 100, 627, 227); }

// Tast = 255 ends the loop, but 255 is also a key (a no-break space): typed into a command or
// a dialog it must not end the editor without the question.
void ClearStrayQuit(uint8_t& tast) {
  if (tast == 255) tast = 0;
}

// The control codes a PC keyboard gives for Ctrl with a letter.
constexpr uint8_t CtrlY = 25, CtrlZ = 26;
constexpr uint8_t F1 = 59;  // its scan code

}  // namespace

void Kyvo::Editor() {
  uint16_t omx = 10000, omy = 10000;
  OldPX = OldPY = 10000;
  ClearStrayQuit(Tast);  // a 255 typed into the first size dialog asked for nothing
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

  // The readout trails a moving pointer by one pass: it shows where the pointer was drawn.
  if (MusX() / 4 != omx || MusY() != omy) {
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

  bool command = false;  // may have changed the objects
  if (Musknapp() == 2) {
    xpos = MusX() / 4;
    ypos = FmusY;
    if (OnPalette(xpos, ypos)) {
      Gjempeker();
      HideSelected();
      BackColor = GetPixel(xpos, ypos);
      ShowSelected();
      Vispeker(White);
      Statusbar();
    } else if (InView(xpos, ypos)) {
      // Plain cells in the background colour, whatever the tool and the mode.
      command = true;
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
    } else if (OnTiles(xpos, ypos)) {
      TilePreview(true);
    } else {
      Gjempeker();
      Trykket = CheckButtons(static_cast<int16_t>(xpos), static_cast<int16_t>(ypos));
      Vispeker(White);
      RightCommand(Trykket);
      command = Trykket != -1;
    }
  }

  if (Musknapp() == 1) {
    xpos = MusX() / 4;
    ypos = FmusY;
    if (InView(xpos, ypos)) {
      command = true;
      switch (DrawFunc) {
        case DPIX:
          GetUndo();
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
          GetUndo();
          Drawline();
          break;
        case DBAR:
          GetUndo();
          DrawBar();
          break;
        case DFILL:
          GetUndo();
          SmaX = static_cast<uint16_t>(sxs + static_cast<uint16_t>(xpos - xs - 2) / Res);
          SmaY = static_cast<uint16_t>(sys + static_cast<uint16_t>(ypos - ys - 2) / Res);
          FillErUp(static_cast<int16_t>(SmaX), static_cast<int16_t>(SmaY));
          WaitRelease();
          break;
      }
    } else {
      Gjempeker();
      Trykket = CheckButtons(static_cast<int16_t>(xpos), static_cast<int16_t>(ypos));
      Vispeker(White);
      LeftCommand(Trykket);
      command = command || Trykket != -1;
      // CUT BMP and NEW SIZE leave the click that chose a piece or a size on their own
      // screens: it must not also pick a colour, a tile, a slider value or the number entry.
      if (Trykket != 4 && Trykket != 8) AreasAfterCommand();
    }
  }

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

// The areas that a left press on no button may have hit, tested with xpos and ypos as the
// command left them (PickColor leaves 0, 0: no area).
void Kyvo::AreasAfterCommand() {
  if (OnPalette(xpos, ypos)) {
    Gjempeker();
    HideSelected();
    RedColor = GetPixel(xpos, ypos);
    ShowSelected();
    Vispeker(White);
    Statusbar();
  }
  if (OnTiles(xpos, ypos)) TilePreview(false);
  if (Within(xpos, ypos, 56, 43, 94, 67) && LastIcon > 0) {
    SkrivInnIconNr();
    SaveCurrent(Current);
    Current = std::next(ListeStart(), ai);
    CurrentIcon = ai;
    Resize();
    ShowCurrent();
    Statusbar();
  }
  if (Within(xpos, ypos, 76, 216, 104, 264)) {
    Treshold = static_cast<uint8_t>(2 * (ypos - 216) + 2);
    DrawTreshold(false);
  }
  if (Within(xpos, ypos, 111, 216, 139, 264)) {
    TrspVal = static_cast<uint8_t>(2 * (ypos - 216) + 2);
    DrawTrspValue(false);
  }
}

// The command tables read best one line a command.
// clang-format off
void Kyvo::LeftCommand(int16_t id) {
  if (id == 6) return AskQuit();
  switch (id) {
    case 0: LoadIconFunc(); break;
    case 1: SaveIconFunc(); break;
    case 2: CopyIconFunc(); break;
    case 3: PasteIconFunc(); break;
    case 4: KlippFraFil(false); break;
    case 5:
      GetUndo();
      SetFillStyle(1, BackColor);
      Bar(sxs, sys, sxe, sye);
      DrawIcon();
      break;
    case 7: GridCommand(); break;
    case 8: NewSizeCommand(); break;
    case 9: LoadAPalette(); break;
    case 10: DrawFunc = DPIX; break;
    case 11: DrawFunc = DLINE; break;
    case 12: DrawFunc = DFILL; break;
    case 13: ScrollLeft(); break;
    case 14: ScrollRight(); break;
    case 15: ScrollUp(); break;
    case 16: ScrollDown(); break;
    case 17: StepBack(1); break;
    case 18: StepForward(1); break;
    case 19: UndoIconFunc(); break;
    case 20: InsertIcon(); break;
    case 21: DeleteIcon(); break;
    case 22: RawSave = !RawSave; break;
    case 23: DrawMode = DNORMAL; break;
    case 24: DrawMode = DAVERAGE; break;
    case 25: ZoomIn(); break;
    case 26: ZoomOut(); break;
    case 27: ZoomMax(); break;
    case 28: ZoomMin(); break;
    case 29: TrspPasteIconFunc(); break;
    case 30: Rotate(-90); break;
    case 31: Rotate(90); break;
    case 32: FreeRotate(); break;
    case 33: PickColor(); break;
    case 34: DrawMode = DTRANSP; break;
    case 35: DrawMode = DRANDOM; break;
    case 36: RawImport(); break;
    case 37:
      SaveCurrent(Current);
      palEdit.Paletten(165, 60, Pal);
      Skjermen();
      DrawBorders();
      ShowCurrent();
      Statusbar();
      MainMouse();
      break;
    case 38: DrawFunc = DBAR; break;
    default: break;
  }
  ClearStrayQuit(Tast);
}

// Buttons without a right-button command only show their press.
void Kyvo::RightCommand(int16_t id) {
  switch (id) {
    case 4: KlippFraFil(true); break;
    case 7: case 10: case 11: case 12: case 38: case 22: case 23: case 24: case 34: case 35:
      LeftCommand(id);
      break;
    case 13: case 14:
      MirrorLeftRight();
      WaitRelease();
      break;
    case 15: case 16:
      MirrorUpDown();
      WaitRelease();
      break;
    case 17: StepBack(10); break;
    case 18: StepForward(10); break;
    case 21:
      if (Quizbox(33, 70, "Delete All?")) {
        ClearMemory();
        DrawBorders();
        Gjempeker();
        ResetList();
        ShowIcon(Current);
        Vispeker(White);
        DrawIcon();
        Statusbar();
      }
      break;
    default: break;
  }
  ClearStrayQuit(Tast);
}

void Kyvo::KeyCommand(uint8_t key) {
  if (key == 27) return AskQuit();
  switch (key) {
    case 'L': case 'l': LightButton(0, [&] { LoadIconFunc(); }); break;
    case 'S': case 's': LightButton(1, [&] { SaveIconFunc(); }); break;
    case 'C': case 'c': LightButton(2, [&] { CopyIconFunc(); }); break;
    case 'P': case 'p': LightButton(3, [&] { PasteIconFunc(); }); break;
    case 'T': case 't': LightButton(29, [&] { TrspPasteIconFunc(); }); break;
    case 'U': case 'u': LightButton(19, [&] { UndoIconFunc(); }); break;
    case CtrlZ: LightButton(19, [&] { HistoryStep(true); }); break;
    case CtrlY: LightButton(19, [&] { HistoryStep(false); }); break;
    case 'G': case 'g':
      SaveCurrent(Current);
      Gjempeker();
      Grid = !Grid;
      SetButton(7, Grid);
      Vispeker(White);
      DrawBorders();
      ShowCurrent();
      break;
    case 'R': case 'r':
      Gjempeker();
      RawSave = !RawSave;
      SetButton(22, RawSave);
      Vispeker(White);
      break;
    case 'F': case 'f': LightButton(32, [&] { FreeRotate(); }); break;
    case '<': LightButton(17, [&] { StepBack(1); }); break;
    case '>': LightButton(18, [&] { StepForward(1); }); break;
    case '+': case '-':
      Gjempeker();
      HideSelected();
      RedColor = static_cast<uint8_t>(RedColor + (key == '+' ? 1 : -1));  // wraps 0..255
      ShowSelected();
      Vispeker(White);
      Statusbar();
      break;
    case ' ': LightButton(33, [&] { PickColor(); }); break;
    case '?': Help(); break;
    case 'A': case 'a': PlayObjects(); break;
    case 'E': case 'e': ExportSheet(); break;
    default: break;
  }
  ClearStrayQuit(Tast);
}

void Kyvo::ExtendedKeyCommand(uint8_t scan) {
  switch (scan) {
    case 75: LightButton(13, [&] { ScrollLeft(); }); break;
    case 77: LightButton(14, [&] { ScrollRight(); }); break;
    case 72: LightButton(15, [&] { ScrollUp(); }); break;
    case 80: LightButton(16, [&] { ScrollDown(); }); break;
    case 73: LightButton(25, [&] { ZoomIn(); }); break;
    case 81: LightButton(26, [&] { ZoomOut(); }); break;
    case 82: LightButton(20, [&] { InsertIcon(); }); break;
    case 83: LightButton(21, [&] { DeleteIcon(); }); break;
    case F1: Help(); break;
    default: break;
  }
  ClearStrayQuit(Tast);
}

// clang-format on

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
    ClearStrayQuit(Tast);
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
  SetButton(33, true);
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
  SetButton(33, false);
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
