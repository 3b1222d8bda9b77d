// The editor's commands by button and key: one table row a command, which the left and right
// buttons, the keys and the extended keys look up.
#include "editor/buttons.h"
#include "editor/kyvo.h"

namespace kyvo {

// Turns a pointer position into a named screen area, and a button id or key into a row of one
// constant command table whose function then runs on the editor. EditorPass and the press handlers
// feed it: mouse presses arrive as ids from CheckButtons, plain keys as characters, extended keys
// as scan codes. Each kind has its own lookup, and a null row means there is nothing to run. The
// paths share Tast, where 255 ends the editor loop, so after any command but a confirmed QUIT that
// value is cleared.
Area HitArea(uint16_t x, uint16_t y) {
  auto within = [&](uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
  };
  // Edges are inclusive: x 30 and 605 hit, 29 and 606 miss. The five rectangles do not overlap, so
  // the order of the tests does not matter now; an overlapping one would lose to whichever is
  // tested first.
  if (within(30, 369, 605, 404)) return Area::Palette;
  // The preview is 128 by 128 pixels from 500, 100, the same origin and size that TilePreview
  // divides by the object's size. With objects 16 wide, x 627 gives 127 / 16 = 7, the last of 8
  // columns.
  if (within(500, 100, 627, 227)) return Area::Tiles;
  if (within(56, 43, 94, 67)) return Area::ObjectNumber;
  // The rows are tied to the slider formula in AreasAfterCommand, 2 * (y - 216) + 2: the top row
  // 216 gives 2 and the bottom row 264 gives 98. Move the rectangle and the formula together.
  if (within(76, 216, 104, 264)) return Area::ThresholdSlider;
  // Same rows and formula as the threshold slider; only x tells the two apart, and columns 105 to
  // 110 between them belong to neither.
  if (within(111, 216, 139, 264)) return Area::TranspSlider;
  return Area::None;
}

namespace {

using Action = void (*)(Kyvo&);

// Every row needs a left command, since clicks and keys call it without a null test; right may be
// null. The lambdas capture nothing, which lets them convert to plain function pointers in a
// constexpr table.
struct Command {
  Button button;     // the button that runs it, None for keys alone
  Action left;       // the left button's command, which its keys run too
  Action right;      // the right button's; none: the press only shows
  const char* keys;  // the characters that run it
  uint8_t scan;      // or the extended key (0 for none)
  Button lit;        // the button shown pressed while a key's command runs
  bool keepsClick;   // its own screen takes the click that ends it: no area may see it
};

// The control codes a PC keyboard gives for Ctrl with a letter; F1's scan code.
constexpr char CtrlY[] = "\x19", CtrlZ[] = "\x1a";
constexpr uint8_t F1 = 59;
// Means two things by column: as the button, a row that no click can reach; as lit, a key command
// that runs without a button being shown pressed.
constexpr Button None = Button::None;

// The command tables read best one row a command.
// clang-format off
constexpr Command Commands[] = {
  // button               left                                             right                                      keys    scan  lit
  {Button::Load,        [](Kyvo& k) { k.LoadIconFunc(); },                 nullptr,                                    "Ll",   0,  Button::Load, false},
  {Button::Save,        [](Kyvo& k) { k.SaveIconFunc(); },                 nullptr,                                    "Ss",   0,  Button::Save, false},
  {Button::Copy,        [](Kyvo& k) { k.CopyIconFunc(); },                 nullptr,                                    "Cc",   0,  Button::Copy, false},
  {Button::Paste,       [](Kyvo& k) { k.PasteIconFunc(); },                nullptr,                                    "Pp",   0,  Button::Paste, false},
  {Button::CutBmp,      [](Kyvo& k) { k.KlippFraFil(false); },             [](Kyvo& k) { k.KlippFraFil(true); },       "",     0,  None, true},
  {Button::Clear,       [](Kyvo& k) { k.ClearObject(); },                  nullptr,                                    "",     0,  None, false},
  {Button::Quit,        [](Kyvo& k) { k.AskQuit(); },                      nullptr,                                    "\x1b", 0,  None, false},
  {Button::Grid,        [](Kyvo& k) { k.GridCommand(); },                  [](Kyvo& k) { k.GridCommand(); },           "",     0,  None, false},
  {Button::NewSize,     [](Kyvo& k) { k.NewSizeCommand(); },               nullptr,                                    "",     0,  None, true},
  {Button::LoadPal,     [](Kyvo& k) { k.LoadAPalette(); },                 nullptr,                                    "",     0,  None, false},
  {Button::Pix,         [](Kyvo& k) { k.DrawFunc = DPIX; },                [](Kyvo& k) { k.DrawFunc = DPIX; },         "",     0,  None, false},
  {Button::Line,        [](Kyvo& k) { k.DrawFunc = DLINE; },               [](Kyvo& k) { k.DrawFunc = DLINE; },        "",     0,  None, false},
  {Button::Fill,        [](Kyvo& k) { k.DrawFunc = DFILL; },               [](Kyvo& k) { k.DrawFunc = DFILL; },        "",     0,  None, false},
  {Button::Bar,         [](Kyvo& k) { k.DrawFunc = DBAR; },                [](Kyvo& k) { k.DrawFunc = DBAR; },         "",     0,  None, false},
  {Button::ScrollLeft,  [](Kyvo& k) { k.ScrollLeft(); },                   [](Kyvo& k) { k.MirrorLeftRight(); k.WaitRelease(); }, "", 75, Button::ScrollLeft, false},
  {Button::ScrollRight, [](Kyvo& k) { k.ScrollRight(); },                  [](Kyvo& k) { k.MirrorLeftRight(); k.WaitRelease(); }, "", 77, Button::ScrollRight, false},
  {Button::ScrollUp,    [](Kyvo& k) { k.ScrollUp(); },                     [](Kyvo& k) { k.MirrorUpDown(); k.WaitRelease(); },    "", 72, Button::ScrollUp, false},
  {Button::ScrollDown,  [](Kyvo& k) { k.ScrollDown(); },                   [](Kyvo& k) { k.MirrorUpDown(); k.WaitRelease(); },    "", 80, Button::ScrollDown, false},
  {Button::Previous,    [](Kyvo& k) { k.StepBack(1); },                    [](Kyvo& k) { k.StepBack(10); },            "<",    0,  Button::Previous, false},
  {Button::Next,        [](Kyvo& k) { k.StepForward(1); },                 [](Kyvo& k) { k.StepForward(10); },         ">",    0,  Button::Next, false},
  {Button::Undo,        [](Kyvo& k) { k.UndoIconFunc(); },                 nullptr,                                    "Uu",   0,  Button::Undo, false},
  {None,                [](Kyvo& k) { k.HistoryStep(true); },             nullptr,                                    CtrlZ,  0,  Button::Undo, false},
  {None,                [](Kyvo& k) { k.HistoryStep(false); },            nullptr,                                    CtrlY,  0,  Button::Undo, false},
  {Button::Insert,      [](Kyvo& k) { k.InsertIcon(); },                   nullptr,                                    "",     82, Button::Insert, false},
  {Button::Delete,      [](Kyvo& k) { k.DeleteIcon(); },                   [](Kyvo& k) { k.DeleteAll(); },             "",     83, Button::Delete, false},
  {Button::Raw,         [](Kyvo& k) { k.RawSave = !k.RawSave; },           [](Kyvo& k) { k.RawSave = !k.RawSave; },    "",     0,  None, false},
  {Button::Normal,      [](Kyvo& k) { k.DrawMode = DNORMAL; },             [](Kyvo& k) { k.DrawMode = DNORMAL; },      "",     0,  None, false},
  {Button::Blur,        [](Kyvo& k) { k.DrawMode = DAVERAGE; },            [](Kyvo& k) { k.DrawMode = DAVERAGE; },     "",     0,  None, false},
  {Button::Transp,      [](Kyvo& k) { k.DrawMode = DTRANSP; },             [](Kyvo& k) { k.DrawMode = DTRANSP; },      "",     0,  None, false},
  {Button::Random,      [](Kyvo& k) { k.DrawMode = DRANDOM; },             [](Kyvo& k) { k.DrawMode = DRANDOM; },      "",     0,  None, false},
  {Button::ZoomIn,      [](Kyvo& k) { k.ZoomIn(); },                       nullptr,                                    "",     73, Button::ZoomIn, false},
  {Button::ZoomOut,     [](Kyvo& k) { k.ZoomOut(); },                      nullptr,                                    "",     81, Button::ZoomOut, false},
  {Button::ZoomMax,     [](Kyvo& k) { k.ZoomMax(); },                      nullptr,                                    "",     0,  None, false},
  {Button::ZoomMin,     [](Kyvo& k) { k.ZoomMin(); },                      nullptr,                                    "",     0,  None, false},
  {Button::PasteTrsp,   [](Kyvo& k) { k.TrspPasteIconFunc(); },            nullptr,                                    "Tt",   0,  Button::PasteTrsp, false},
  {Button::RotateLeft,  [](Kyvo& k) { k.Rotate(-90); },                    nullptr,                                    "",     0,  None, false},
  {Button::RotateRight, [](Kyvo& k) { k.Rotate(90); },                     nullptr,                                    "",     0,  None, false},
  {Button::FreeRotate,  [](Kyvo& k) { k.FreeRotate(); },                   nullptr,                                    "Ff",   0,  Button::FreeRotate, false},
  {Button::GetColor,    [](Kyvo& k) { k.PickColor(); },                    nullptr,                                    " ",    0,  Button::GetColor, false},
  {Button::RawImport,   [](Kyvo& k) { k.RawImport(); },                    nullptr,                                    "",     0,  None, false},
  {Button::EditPal,     [](Kyvo& k) { k.EditPalette(); },                  nullptr,                                    "",     0,  None, false},
  // Keys alone.
  {None,                [](Kyvo& k) { k.GridKey(); },                      nullptr,                                    "Gg",   0,  None, false},
  {None,                [](Kyvo& k) { k.RawKey(); },                       nullptr,                                    "Rr",   0,  None, false},
  {None,                [](Kyvo& k) { k.StepColour(1); },                  nullptr,                                    "+",    0,  None, false},
  {None,                [](Kyvo& k) { k.StepColour(-1); },                 nullptr,                                    "-",    0,  None, false},
  {None,                [](Kyvo& k) { k.Help(); },                         nullptr,                                    "?",    F1, None, false},
  {None,                [](Kyvo& k) { k.PlayObjects(); },                  nullptr,                                    "Aa",   0,  None, false},
  {None,                [](Kyvo& k) { k.ExportSheet(); },                  nullptr,                                    "Ee",   0,  None, false},
};
// clang-format on

const Command* ByButton(int16_t id) {
  // Rows for keys alone are skipped before the ids are compared; otherwise an id equal to None's
  // own would run the first such row, the Ctrl-Z step.
  for (const Command& c : Commands)
    if (c.button != None && Id(c.button) == id) return &c;
  return nullptr;
}

// Matches the exact character, so letters list both cases, as in "Ll". An empty string ends the
// inner loop at once, and key 0 can match nothing because the terminator is never compared.
const Command* ByKey(uint8_t key) {
  for (const Command& c : Commands)
    for (const char* k = c.keys; *k; k++)
      if (static_cast<uint8_t>(*k) == key) return &c;
  return nullptr;
}

// Not to be called with 0: rows without an extended key hold 0 there, so it would find the first
// row, LOAD. ExtendedKeyCommand keeps 0 out.
const Command* ByScan(uint8_t scan) {
  for (const Command& c : Commands)
    if (c.scan == scan) return &c;
  return nullptr;
}

// Accepts null, which counts as not QUIT. Esc and a click find the same row, so both are
// recognised.
bool IsQuit(const Command* c) { return c && c->button == Button::Quit; }

// QUIT's answer is Tast itself; every other command must not leave a stray 255 there.
void RunKey(Kyvo& k, const Command* c) {
  // A null row falls through both branches. GridKey and RawKey set their buttons themselves, so
  // their rows have no lit button. The lambda holds references to this call's parameters and must
  // not outlive it.
  if (c && c->lit == None)
    c->left(k);
  else if (c)
    k.LightButton(Id(c->lit), [&] { c->left(k); });
  // Runs for a null row too: EditorPass has already stored the key in Tast, so a typed 255 that
  // matches no command would otherwise end the editor loop.
  if (!IsQuit(c)) k.ClearStrayQuit();
}

}  // namespace

// LeftPress asks this after the command has run, when xpos and ypos may be the command's own. A
// cutting frame left at 60, 50 would otherwise read as the object number field. An id without a
// row gives false, so a press on no button still reaches the areas.
bool Kyvo::KeepsClick(int16_t id) {
  const Command* c = ByButton(id);
  return c && c->keepsClick;
}

void Kyvo::LeftCommand(int16_t id) {
  const Command* c = ByButton(id);
  if (c) c->left(*this);
  // AskQuit leaves 255 in Tast after a yes, and clearing it here would cancel the confirmed quit.
  if (!IsQuit(c)) ClearStrayQuit();
}

// Buttons without a right-button command only show their press.
void Kyvo::RightCommand(int16_t id) {
  const Command* c = ByButton(id);
  // The mirror rows wait for the release themselves, because RightPress acts on any pass that
  // finds the right button down.
  if (c && c->right) c->right(*this);
  // Needs no exception for QUIT, which has no right command. Tast can still change here: the
  // question in DeleteAll stores the answering key in it.
  ClearStrayQuit();
}

void Kyvo::KeyCommand(uint8_t key) { RunKey(*this, ByKey(key)); }
// Scan codes and characters share numbers, so the two lookups must stay apart: 83 is Delete as a
// scan code, but as a character it is S, which saves.
void Kyvo::ExtendedKeyCommand(uint8_t scan) { RunKey(*this, scan == 0 ? nullptr : ByScan(scan)); }

}  // namespace kyvo
