// Main screen layout and indicators.
#include <iterator>
#include <string>

#include "editor/buttons.h"
#include "editor/kyvo.h"

namespace kyvo {
namespace {

using Glyph = void (Kyvo::*)(int16_t X, int16_t Y);
constexpr Glyph NoGlyph = nullptr, Left = &Kyvo::GfxPilVenstre, Right = &Kyvo::GfxPilHoire,
                Up = &Kyvo::GfxPilOpp, Down = &Kyvo::GfxPilNed;

struct ButtonDef {
  const char* label;  // nullptr for a glyph button
  Glyph glyph;
  uint16_t x1, y1, x2, y2;
  Funk kind;
  uint8_t group;
};

// In the order of Button. Group 1 holds the tools, group 2 the drawing modes.
constexpr ButtonDef MainButtons[] = {
    {"LOAD", NoGlyph, 140, 432, 230, 452, INNOUT, 0},
    {"SAVE", NoGlyph, 140, 454, 230, 474, INNOUT, 0},
    {"COPY", NoGlyph, 255, 410, 345, 430, INNOUT, 0},
    {"PASTE", NoGlyph, 255, 432, 345, 452, INNOUT, 0},
    {"CUT BMP", NoGlyph, 445, 444, 535, 474, INNOUT, 0},
    {"CLEAR", NoGlyph, 540, 410, 630, 440, INNOUT, 0},
    {"QUIT", NoGlyph, 540, 444, 630, 474, INNOUT, 0},
    {"GRID", NoGlyph, 190, 410, 240, 428, SWITCH, 0},
    {"NEW SIZE", NoGlyph, 350, 444, 440, 474, INNOUT, 0},
    {"LOAD PAL", NoGlyph, 10, 432, 100, 452, INNOUT, 0},
    {"PIX", NoGlyph, 10, 120, 70, 140, GROUP, 1},
    {"LINE", NoGlyph, 10, 145, 70, 165, GROUP, 1},
    {"FILL", NoGlyph, 80, 120, 140, 140, GROUP, 1},
    {nullptr, Left, 498, 305, 538, 355, INNOUT, 0},
    {nullptr, Right, 592, 305, 632, 355, INNOUT, 0},
    {nullptr, Up, 541, 270, 589, 310, INNOUT, 0},
    {nullptr, Down, 541, 315, 589, 355, INNOUT, 0},
    {nullptr, Left, 10, 30, 50, 80, INNOUT, 0},
    {nullptr, Right, 100, 30, 140, 80, INNOUT, 0},
    {"UNDO", NoGlyph, 350, 410, 440, 440, INNOUT, 0},
    {"INSERT", NoGlyph, 10, 85, 70, 105, INNOUT, 0},
    {"DELETE", NoGlyph, 80, 85, 140, 105, INNOUT, 0},
    {".RAW", NoGlyph, 130, 410, 180, 428, SWITCH, 0},
    {"NORMAL", NoGlyph, 10, 180, 70, 200, GROUP, 2},
    {"BLUR", NoGlyph, 10, 230, 70, 250, GROUP, 2},
    {"ZOOM IN", NoGlyph, 10, 290, 100, 320, INNOUT, 0},
    {"ZOOM OUT", NoGlyph, 10, 325, 100, 355, INNOUT, 0},
    {"MAX", NoGlyph, 105, 290, 140, 320, INNOUT, 0},
    {"MIN", NoGlyph, 105, 325, 140, 355, INNOUT, 0},
    {"PASTE TRSP", NoGlyph, 255, 454, 345, 474, INNOUT, 0},
    {"-90\xF8", NoGlyph, 498, 270, 538, 300, INNOUT, 0},  // 248: the font's degree sign
    {"+90\xF8", NoGlyph, 592, 270, 632, 300, INNOUT, 0},
    {"FREE ROTATE", NoGlyph, 498, 240, 632, 265, INNOUT, 0},
    {"GETCOLOR", NoGlyph, 10, 410, 100, 430, INNOUT, 0},
    {"TRANSP", NoGlyph, 10, 255, 70, 275, GROUP, 2},
    {"RANDOM", NoGlyph, 10, 205, 70, 225, GROUP, 2},
    {"RAW IMPORT", NoGlyph, 445, 410, 535, 440, INNOUT, 0},
    {"EDIT PAL", NoGlyph, 10, 454, 100, 474, INNOUT, 0},
    {"BAR", NoGlyph, 80, 145, 140, 165, GROUP, 1},
};
// The assert catches a missing or extra row but not two rows in the wrong order: define() in
// Skjermen uses the button's id as the index, so a swapped pair would compile and trade labels and
// places.
static_assert(std::size(MainButtons) == ButtonCount);

// The buttons that show DrawFunc (DPIX, DLINE, DFILL, DBAR) and DrawMode (DNORMAL, DRANDOM,
// DTRANSP, DAVERAGE).
constexpr Button ToolButton[] = {Button::Pix, Button::Line, Button::Fill, Button::Bar};
// DrawMode is the index here, so Blur stands last to match DAVERAGE, although its row in
// MainButtons comes before those of Transp and Random.
constexpr Button ModeButton[] = {Button::Normal, Button::Random, Button::Transp, Button::Blur};

// An offset from the X, Y handed to the glyph method. An Outline holds seven corners without
// repeating the first, since DrawOutline closes the shape itself.
struct Point {
  int16_t x, y;
};
using Outline = Point[7];

constexpr Outline ArrowLeft = {{5, 25}, {15, 5}, {15, 15}, {35, 15}, {35, 35}, {15, 35}, {15, 45}};
constexpr Outline ArrowRight = {{35, 25}, {25, 5}, {25, 15}, {5, 15}, {5, 35}, {25, 35}, {25, 45}};
constexpr Outline ArrowUp = {{24, 5}, {4, 15}, {14, 15}, {14, 35}, {34, 35}, {34, 15}, {44, 15}};
constexpr Outline ArrowDown = {{24, 35}, {4, 25}, {14, 25}, {14, 5}, {34, 5}, {34, 25}, {44, 25}};

// A palette cell: colour k in row k div 64, column k mod 64 of the strip.
int CellX(uint16_t k) { return 30 + 9 * (k % 64); }
// Colour 200 is in row 3, column 8, so its cell starts at (102, 396). Showpalette works out the
// same positions with its own numbers, and both must change together.
int CellY(uint16_t k) { return 369 + 9 * (k / 64); }

}  // namespace

// Draws the whole main screen from the current state, so it can be run again after the screen is
// cleared, as LoadAPalette does. The object-number field is left black and empty here; Statusbar
// writes the number.
void Kyvo::Skjermen() {
  Gjempeker();
  BackGnd = GreyScheme(Pal);
  ClearViewPort();
  SetTextStyle(0, 0, 1);
  SetTextJustify(0, 2);
  Shade(0, 363, GetMaxX(), GetMaxY(), false);
  Shade(28, 367, 607, 406, true);
  Shade(0, 20, 150, 361, false);
  Shade(GetMaxX() - 150, 20, GetMaxX(), 361, false);
  Showpalette();
  Shade(498, 98, 630, 229, true);
  ShadeHLine(10, 112, 140, false);
  ShadeHLine(10, 172, 140, false);
  ShadeHLine(10, 282, 140, false);
  SetColor(Black);
  OutTextXY(85, 199, "BL  TR");

  // A row with a label becomes a text button, one without gets a callback that runs its glyph
  // method. That callback keeps this, so it must not be called after the Kyvo object is gone.
  auto define = [&](uint8_t id) {
    const ButtonDef& b = MainButtons[id];
    if (b.label) {
      InitButton(id, b.x1, b.y1, b.x2, b.y2, b.label, b.kind, b.group);
      return;
    }
    InitButtonFunc(
        id, b.x1, b.y1, b.x2, b.y2, [this, g = b.glyph](int16_t X, int16_t Y) { (this->*g)(X, Y); },
        b.kind, b.group);
  };
  define(Id(Button::Load));
  define(Id(Button::Save));
  Shade(55, 40, 95, 70, true);  // the object-number field
  SetFillStyle(1, Black);
  Bar(57, 42, 93, 68);
  // Load and Save are already defined above, so this loop relies on Copy coming straight after
  // them in Button; an id placed between them would be left out.
  for (uint8_t id = Id(Button::Copy); id < ButtonCount; id++) define(id);

  SetButton(Id(ToolButton[DrawFunc]), true);
  SetButton(Id(ModeButton[DrawMode]), true);
  if (Grid) SetButton(Id(Button::Grid), true);
  if (RawSave) SetButton(Id(Button::Raw), true);
  ShowSelected();
  Vispeker(White);
  // Both sliders hide and show the pointer themselves, hence their place after Vispeker. Without
  // true nothing would be drawn, as the old and current values are normally equal here, and at the
  // start Cstr and Ostr would stay 0.
  DrawTreshold(true);
  DrawTrspValue(true);
}

void Kyvo::Showpalette() {
  for (int c = 0; c < 64; c++)
    for (int r = 0; r < 4; r++) {
      SetFillStyle(1, 64 * r + c);
      Bar(30 + 9 * c, 369 + 9 * r, 38 + 9 * c, 377 + 9 * r);
    }
}

// The drawing colour is framed on the cell's edge and the background colour two pixels further in,
// so both marks can be seen when they share a cell.
void Kyvo::ShowSelected() {
  // A mark must show on its cell: black on a light colour, white on a dark one.
  auto markColour = [&](uint16_t k) {
    const Farger& p = Pal[k];
    // The sum of the three components decides: (63, 63, 0) gives 126 and a black mark, (0, 0, 20)
    // gives 20 and a white one.
    return p.RgbRed + p.RgbGreen + p.RgbBlue > 96 ? Black : White;
  };
  SetColor(markColour(RedColor));
  Rectangle(CellX(RedColor), CellY(RedColor), CellX(RedColor) + 8, CellY(RedColor) + 8);
  SetColor(markColour(BackColor));
  Rectangle(CellX(BackColor) + 2, CellY(BackColor) + 2, CellX(BackColor) + 6, CellY(BackColor) + 6);
}

// Paints over the marks with the cells' own colours. It finds the cells through RedColor and
// BackColor, so it has to run before either changes, or the old mark stays on the strip.
void Kyvo::HideSelected() {
  SetFillStyle(1, RedColor);
  Bar(CellX(RedColor), CellY(RedColor), CellX(RedColor) + 8, CellY(RedColor) + 8);
  SetFillStyle(1, BackColor);
  Bar(CellX(BackColor) + 2, CellY(BackColor) + 2, CellX(BackColor) + 6, CellY(BackColor) + 6);
}

namespace {

void DrawOutline(Graph& g, int16_t X, int16_t Y, const Outline& o, uint8_t colour) {
  g.SetColor(colour);
  g.MoveTo(X + o[0].x, Y + o[0].y);
  for (int i = 1; i < 7; i++) g.LineTo(X + o[i].x, Y + o[i].y);
  g.LineTo(X + o[0].x, Y + o[0].y);
}

}  // namespace

void Kyvo::GfxPilVenstre(int16_t X, int16_t Y) { DrawOutline(*this, X, Y, ArrowLeft, Black); }
void Kyvo::GfxPilHoire(int16_t X, int16_t Y) { DrawOutline(*this, X, Y, ArrowRight, Black); }
void Kyvo::GfxPilOpp(int16_t X, int16_t Y) { DrawOutline(*this, X, Y, ArrowUp, Black); }
void Kyvo::GfxPilNed(int16_t X, int16_t Y) { DrawOutline(*this, X, Y, ArrowDown, Black); }

// A slider of values 2 to 98 whose frame's left edge is at x: its knob at row (value - 2) / 2,
// the value written on it.
void Kyvo::DrawSlider(uint16_t x, uint8_t value) {
  Gjempeker();
  Shade(x, 208, x + 30, 274, true);
  SetFillStyle(1, Black);
  Bar(x + 14, 218, x + 16, 264);
  // Two values share each pixel row: 50 and 51 both give 24. The range 2 to 98 gives 0 to 48,
  // which keeps the knob's lower edge, at most 272, inside the frame that ends at 274.
  const int k = (value - 2) / 2;
  Shade(x + 2, 210 + k, x + 28, 224 + k, false);
  SetColor(Black);
  SetTextJustify(1, 2);
  OutTextXY(x + 15, 214 + k, std::to_string(value));
  SetTextJustify(0, 2);
  Vispeker(White);
}

// Also the place where Cstr and Ostr follow Treshold, so a new Treshold has no effect on them
// until this is called.
void Kyvo::DrawTreshold(bool Always) {
  if (!Always && Treshold == OldTreshold) return;
  DrawSlider(75, Treshold);
  OldTreshold = Treshold;
  // A Treshold of 50 gives Cstr 0.5 and Ostr 0.0625. Before rounding to Real40, Cstr plus eight
  // times Ostr is 1 for any Treshold.
  Cstr = Real40(Treshold / 100.0L);
  Ostr = Real40((100 - Treshold) / 800.0L);
}

void Kyvo::DrawTrspValue(bool Always) {
  if (!Always && TrspVal == OldTrspVal) return;
  DrawSlider(110, TrspVal);
  OldTrspVal = TrspVal;
}

void Kyvo::Statusbar() {
  Gjempeker();
  SetFillStyle(1, White);
  Bar(2, 2, GetMaxX() - 2, 16);
  SetTextStyle(0, 0, 0);
  SetFillStyle(1, Black);
  // Clears the previous number, which would otherwise show through the new one.
  Bar(57, 42, 93, 68);
  SetColor(White);
  SetTextJustify(1, 1);
  OutTextXY(75, 55, std::to_string(CurrentIcon + 1));
  SetColor(Black);
  OutTextXY(320, 10, std::to_string(BoxWidth) + "x" + std::to_string(BoxHeight));
  SetTextJustify(0, 2);
  // LastIcon is the index of the last object, not a count. The sum is made as an int, so 255
  // correctly shows 256.
  OutTextXY(20, 6, "Objects: " + std::to_string(LastIcon + 1));
  OutTextXY(470, 6, "Memory: " + std::to_string(MAXAVAIL()));
  // The background colour goes first as the larger field; the drawing colour is then laid on its
  // middle and would be covered in the reverse order.
  SetFillStyle(1, BackColor);
  Bar(600, 3, 630, 15);
  SetFillStyle(1, RedColor);
  Bar(608, 5, 622, 13);
  Vispeker(White);
}

}  // namespace kyvo
