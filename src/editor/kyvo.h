// The main program: the editor's state (module-level variables under their own names) and
// the procedures of the editor shell, the canvas and tools, and the object sequence's
// commands. Members are defined across src/editor/, one file per piece of behaviour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/real.h"
#include "objects/objects.h"
#include "paledit/paledit.h"
#include "ui/buttons.h"

namespace kyvo {

enum DFuncs : uint8_t { DPIX, DLINE, DFILL, DBAR };
enum DModes : uint8_t { DNORMAL, DRANDOM, DTRANSP, DAVERAGE };

class Kyvo : public Knapper {
 public:
  Kyvo(Machine& machine, std::vector<std::string> arguments);

  // ---------------------------------------------------------------- state
  static constexpr uint16_t SImgX = 560, SImgY = 60;

  // View geometry (DrawBorders).
  uint8_t Res = 10;
  bool Grid = false;
  uint16_t BoxWidth = 0, BoxHeight = 0;
  uint16_t xs = 0, ys = 0, xe = 0, ye = 0;
  uint16_t sxs = 0, sys = 0, sxe = 0, sye = 0;
  uint16_t BackGnd = 0;

  // Colours and tool settings.
  uint16_t RedColor = 1, BackColor = 0;
  DFuncs DrawFunc = DPIX;
  DModes DrawMode = DNORMAL;
  uint8_t Treshold = 50, OldTreshold = 50, TrspVal = 50, OldTrspVal = 50;
  long double Cstr = 0, Ostr = 0;  // stored with a 40-bit significand (Real40)
  uint16_t OldPX = 10000, OldPY = 10000;
  bool RawSave = false;
  uint8_t AnimFps = 10;  // the speed of the animation preview, kept for the session

  // Object list.
  ObjectList Liste;  // ListeStart is Liste.begin()
  ListeNode Current{};
  int16_t CurrentIcon = 0;
  uint8_t LastIcon = 0;
  ListeNode ListeStart() { return Liste.begin(); }
  int ObjectCount() const { return static_cast<int>(Liste.size()); }

  // Copy and undo buffers.
  ImageBlock CopyBox, UndoBox;
  uint8_t CopyBoxWidth = 0, CopyBoxHeight = 0, UndoBoxWidth = 0, UndoBoxHeight = 0;
  uint16_t CopySize = 0, UndoSize = 0;
  uint64_t UndoSerial = 0;  // the object the undo snapshot was taken from

  // Pointer, keys and dispatch.
  uint16_t xpos = 0, ypos = 0;
  uint8_t Tast = ' ';
  int16_t Trykket = -1;
  uint16_t SmaX = 0, SmaY = 0;
  int16_t cur = 0;
  int16_t ai = 0;  // SkrivInnIconNr's result

  // Files, names, palettes and configuration.
  VGAPaletteType Pal{}, SecondPal{};
  std::string StartDir, Filnavn, Palnavn, ConfigNavn;
  std::vector<uint8_t> DocumentBytes;  // the objects as last saved or loaded, or at the start
  std::string SheetName;  // E's start: the name last saved, loaded or exported, if it fits
  uint8_t DriverNr = 0;
  uint16_t MaxW = 64, MaxH = 64;

  PalEdit palEdit;  // the unit PalEdit, with its own variables

  // ---------------------------------------------------------------- start-up (startup.cpp)
  int Run();           // the main program; returns the exit code
  bool Configure();    // mouse check, switch, KYVO.CNF; false: the program ends here
  void OpenScreen();   // video, palette, mouse, the main screen faded in
  void MakeBuffers();  // the copy and undo buffers for the first object
  void ShutDown();     // fade-out, text mode, start directory, farewell
  void SetDriver();
  void Setfarger();

  // ---------------------------------------------------------------- editor loop (editor.cpp)
  void Editor();
  void EditorPass(uint16_t& omx, uint16_t& omy);
  void ShowCoordinates(uint16_t& omx, uint16_t& omy);
  bool RightPress();  // these two: true when a command may have changed the objects
  bool LeftPress();
  void AreasAfterCommand();
  // Tast = 255 ends the loop, but 255 is also a key (a no-break space): typed into a command or
  // a dialog it must not end the editor without the question.
  void ClearStrayQuit() {
    if (Tast == 255) Tast = 0;
  }
  // ---------------------------------------------------------------- commands (commands.cpp)
  void LeftCommand(int16_t id);
  void RightCommand(int16_t id);
  void KeyCommand(uint8_t key);
  void ExtendedKeyCommand(uint8_t scan);
  bool KeepsClick(int16_t id);  // the command's own screen takes the click that ends it
  template <class F>
  void LightButton(uint8_t n, F&& command) {
    Gjempeker();
    SetButton(n, true);
    Vispeker(White);
    command();
    Gjempeker();
    SetButton(n, false);
    Vispeker(White);
  }
  void NewSizeCommand();
  void GridCommand();
  void GridKey();
  void RawKey();
  void ClearObject();
  void EditPalette();
  void DeleteAll();
  void StepColour(int by);  // the drawing colour one entry on or back
  void AskQuit();
  void PickColor();
  void SkrivInnIconNr();
  void TilePreview(bool fill);
  void Help();         // help.cpp
  void PlayObjects();  // preview.cpp: the objects as an animation in the tile preview
  bool InView(uint16_t x, uint16_t y) const;

  // ---------------------------------------------------------------- main screen (mainscreen.cpp)
  void Skjermen();
  void Showpalette();
  void ShowSelected();
  void HideSelected();
  void GfxPilVenstre(int16_t X, int16_t Y);
  void GfxPilHoire(int16_t X, int16_t Y);
  void GfxPilOpp(int16_t X, int16_t Y);
  void GfxPilNed(int16_t X, int16_t Y);
  void DrawTreshold(bool Always);
  void DrawTrspValue(bool Always);
  void DrawSlider(uint16_t x, uint8_t value);
  void Statusbar();

  // ---------------------------------------------------------------- dialogs (dialogs.cpp)
  void ChooseSize();
  int16_t LesTall(int16_t x, int16_t y);
  bool Quizbox(int16_t x, int16_t y, const std::string& txt);

  // ---------------------------------------------------------------- canvas (canvas.cpp)
  void DrawBorders();
  void TheGrid();
  void DrawIcon();
  void Resize();
  void ZoomIn();
  void ZoomOut();
  void ZoomMax();
  void ZoomMin();
  void CellBar(uint16_t c, uint16_t r);  // the cell rectangle of (c, r) in the fill colour
  void ShowCurrent();  // the current object into the box and the view, pointer shown

  // ---------------------------------------------------------------- painting (paint.cpp)
  void DrawPixel(uint16_t x, uint16_t y);
  void DrawPixelSm(uint16_t x, uint16_t y);
  uint8_t NewColour(uint16_t px, uint16_t py);  // the draw mode's colour for P

  // ---------------------------------------------------------------- line and bar (linebar.cpp)
  void Drawline();
  void DrawBar();

  // ---------------------------------------------------------------- fill (fill.cpp)
  void FillErUp(int16_t FillX, int16_t FillY);

  // ---------------------------------------------------------------- transforms (transform.cpp)
  void MirrorLeftRight();
  void MirrorUpDown();
  void ScrollLeft();
  void ScrollRight();
  void ScrollUp();
  void ScrollDown();
  void Rotate(long double Ang);
  void FreeRotate();

  // ---------------------------------------------------------------- undo, copy, paste (undo.cpp)
  void GetUndo();
  void UndoIconFunc();
  void CopyIconFunc();
  void PasteIconFunc();
  void TrspPasteIconFunc();
  // One step back (or forward) through the current object's history; nothing at its end.
  void HistoryStep(bool back);

  // ---------------------------------------------------------------- object list (objectlist.cpp)
  void ResetList();
  void ClearMemory();
  void NewIcon();
  void ShowIcon(ListeNode p);
  void SaveCurrent(ListeNode p);
  void InsertIcon();
  void DeleteIcon();
  void StepBack(int16_t Nr);
  void StepForward(int16_t Nr);
  bool ListFull();  // shows the message and returns true when no object can be added

  // ---------------------------------------------------------------- object files (objectfiles.cpp)
  void SaveIconFunc();
  // The save dialog's name field, in a window with this title, the extension beside the
  // field and the note below it, the field holding start; empty for Esc.
  std::string AskFileName(const std::string& title, const std::string& extension,
                          const std::string& note, const std::string& start = "");
  void ExportSheet();  // export.cpp: NAME.PNG and NAME.JSON, as kyvo-convert export
  void LoadIconFunc();
  IoResult<bool> SaveIcons();     // the object file named by Filnavn
  IoResult<bool> SaveRawIcons();  // the same together with the raw file beside it
  IoResult<bool> LoadIcon();
  // The document for the window's title: the objects just saved to or loaded from file (none
  // at the start) are what it holds; UpdateDocument tells whether they still are.
  void RememberDocument(const std::string& file);
  void UpdateDocument();

  // ---------------------------------------------------------------- imports
  void RawImport();                 // rawimport.cpp
  void KlippFraFil(bool AdaptBMP);  // cutout.cpp

  // ---------------------------------------------------------------- palette (loadpal.cpp)
  void LoadAPalette();

  // The main screen's mouse range and speed, given back after every dialog that changes them.
  void MainMouse() {
    MusOmraade(4, 1, 2524, 478);
    Musfart(5, 10);
  }
  // The editor's file selector: at (200, 100), files in White, drives and directories in
  // the entry nearest to yellow, on the entry nearest to a dark blue.
  std::string PickFile(const std::string& patterns) {
    return GetFileName(200, 100, patterns, White, FinnFarge(63, 63, 0, Pal),
                       FinnFarge(0, 0, 20, Pal));
  }
  // The main screen's mouse after the file selector (two driver units a column), the
  // pointer kept in place.
  void MainMouseAfterSelector() {
    const uint16_t x = MusX();
    MainMouse();
    MusXYPos(static_cast<uint16_t>(x * 2), MusY());
  }
};

}  // namespace kyvo
