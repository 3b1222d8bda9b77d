// The palette editor window and its loop.
#include "paledit/paledit.h"

#include <algorithm>

namespace kyvo {
namespace {

// The window is redrawn in the new greys this long after the last slider drag.
constexpr uint32_t RedrawDelayMs = 1000;

// Each slider's well, by its left edge (x + 9, + 49, + 89).
constexpr int SliderLeft[3] = {9, 49, 89};

// Returns a reference, so one function serves both for reading a level and for setting it. Any
// slider number but 0 and 1 means blue.
uint8_t& Level(Farger& f, int slider) {
  return slider == 0 ? f.RgbRed : slider == 1 ? f.RgbGreen : f.RgbBlue;
}

}  // namespace

void PalEdit::Paletten(int16_t x, int16_t y, VGAPaletteType& ThePal) {
  // All editing happens in the copy Paltyp. ThePal is written back only after RunPalette returns,
  // and there is no way out that drops the changes.
  Paltyp = ThePal;
  StartDir = Dos::CurDir();
  Tast = ' ';
  // The greys must be looked up before Tegnskjerm, which draws its bevels with them.
  UpdateColorSelection();
  t.Gjempeker();
  // The horizontal range is in quarter pixels, the vertical one in pixels: x = 100 gives 400 to 4
  // * 402 = 1608.
  t.MusOmraade(static_cast<uint16_t>(4 * x), y, static_cast<uint16_t>(4 * (x + ScrW - 8)),
               static_cast<uint16_t>(y + ScrH - 8));
  t.Musfart(5, 10);
  t.MusXYPos(x, y);
  t.Vispeker(1);
  t.VGASetAllPalette(Paltyp);
  RedColor = 0;
  Tegnskjerm(x, y);
  RunPalette(x, y);
  // The file selector may have left another directory current. Failing to go back must not
  // cost the edited palette.
  if (auto r = Dos::ChDir(StartDir); !r.ok())
    t.MessageBox({"Palette Editor", Grafikk::MessageLine("Cannot change back to ", StartDir),
                  r.error.Reason()});
  ThePal = Paltyp;
}

void PalEdit::UpdateColorSelection() { BackGnd = t.GreyScheme(Paltyp); }

// Draws the whole window from the current state, so it also serves to wipe a dialog that covered
// it. The pointer is hidden first and shown last, since drawing under it would spoil the picture.
void PalEdit::Tegnskjerm(int16_t x, int16_t y) {
  t.Gjempeker();
  t.SetColor(t.White);
  t.ShadeWindow(x, y, x + ScrW, y + ScrH, "", t.White);
  t.Shade(x + 138, y + BarsTop, x + 301, y + 181, true);
  t.Shade(x + TstBoxX, y + TstBoxY, x + 132, y + 192, true);
  for (int left : SliderLeft) t.Shade(x + left, y + BarsTop, x + left + 32, y + 160, true);
  for (int c = 0; c < 256; c++) {
    // Entry c sits in column c / 16 and row c % 16: entry 37 is in column 2, row 5, with its
    // corner at (x + 160, y + 70).
    const int cx = x + 140 + 10 * (c / 16), cy = y + 20 + 10 * (c % 16);
    // Each cell is filled with its own entry number, which is why RunPalette can learn the entry
    // clicked by reading a pixel.
    t.SetFillStyle(1, c);
    t.Bar(cx, cy, cx + 9, cy + 9);
  }
  t.SetColor(t.White);
  t.SetTextJustify(0, 2);
  t.OutTextXY(x + 20, y + 6, "R    G    B");
  t.OutTextXY(x + 150, y + 6, "- Palette Editor -");
  // The first argument is the id that RunPalette's switch acts on; the two must be changed
  // together.
  t.InitButton(0, x + 10, y + 200, x + 100, y + 220, "LOAD", INNOUT, 0);
  t.InitButton(1, x + 10, y + 225, x + 100, y + 245, "SAVE", INNOUT, 0);
  t.InitButton(2, x + 110, y + 200, x + 200, y + 220, "SPREAD", INNOUT, 0);
  t.InitButton(3, x + 210, y + 225, x + 300, y + 245, "CLOSE", INNOUT, 0);
  t.InitButton(4, x + 210, y + 200, x + 300, y + 220, "SWAP", INNOUT, 0);
  t.InitButton(5, x + 110, y + 225, x + 200, y + 245, "COPY", INNOUT, 0);
  FargeLinjene(x, y);
  ShowTstCol(x, y, static_cast<uint8_t>(RedColor));
  ShowSelected(x, y);
  t.Vispeker(t.White);
}

namespace {

// One slider of the selected entry: the well's inside, the knob and its level.
void Slider(PalEdit& p, int16_t x, int16_t y, int slider) {
  Knapper& t = p.t;
  const int left = x + SliderLeft[slider] + 2, right = left + 28;
  const int v = Level(p.Paltyp[p.RedColor], slider);
  // A level above 63 (an .SVP file's bytes are taken as they are) keeps the knob in the well.
  const int k = std::min(v, 63);
  t.SetFillStyle(1, p.BackGnd);
  // Clearing the whole well wipes the knob's old position.
  t.Bar(left, y + 20, right, y + 158);
  // The knob moves two rows a level: level 0 puts it at y + 146 to y + 158, level 63 at y + 20 to
  // y + 32.
  t.Shade(left, y + 146 - 2 * k, right, y + 158 - 2 * k, true);
  t.SetColor(t.White);
  t.SetTextJustify(1, 2);
  // The number shown is the real level v, not the limited k.
  t.OutTextXY(left + 14, y + 149 - 2 * k, std::to_string(v));
}

}  // namespace

void PalEdit::RedBar(int16_t x, int16_t y) { Slider(*this, x, y, 0); }
void PalEdit::GreenBar(int16_t x, int16_t y) { Slider(*this, x, y, 1); }
void PalEdit::BlueBar(int16_t x, int16_t y) { Slider(*this, x, y, 2); }

void PalEdit::FargeLinjene(int16_t x, int16_t y) {
  t.SetFillStyle(1, BackGnd);
  for (int left : SliderLeft) t.Bar(x + left + 2, y + 20, x + left + 30, y + 147);
  RedBar(x, y);
  GreenBar(x, y);
  BlueBar(x, y);
}

void PalEdit::ShowTstCol(int16_t x, int16_t y, uint8_t Col) {
  t.SetFillStyle(1, Col);
  t.Bar(x + 10, y + 170, x + 130, y + 190);
}

// Repaints the selected cell in its own colour, which removes the outline. It works on RedColor,
// so it has to run before another entry is selected.
void PalEdit::HideSelected(int16_t x, int16_t y) {
  const int cx = x + 140 + 10 * (RedColor / 16), cy = y + 20 + 10 * (RedColor % 16);
  t.SetFillStyle(1, RedColor);
  t.Bar(cx, cy, cx + 9, cy + 9);
}

void PalEdit::ShowSelected(int16_t x, int16_t y) {
  const int cx = x + 140 + 10 * (RedColor / 16), cy = y + 20 + 10 * (RedColor % 16);
  const Farger& f = Paltyp[RedColor];
  // The outline must stand out from the cell. The levels add up to 189 at most in the 0 to 63
  // range: 32, 32, 32 makes 96 and gets white, 33, 32, 32 makes 97 and gets black.
  t.SetColor(f.RgbRed + f.RgbGreen + f.RgbBlue > 96 ? t.Black : t.White);
  t.Rectangle(cx, cy, cx + 9, cy + 9);
}

void PalEdit::RunPalette(int16_t x, int16_t y) {
  while (Tast != 'C') {
    t.TrackPointer();
    if (t.Musknapp() != 0) {
      auto over = [&](int x1, int y1, int x2, int y2) {
        // The bounds are relative to the window and exclusive, so a pointer exactly on an edge is
        // outside.
        return x + x1 < t.FMusX && t.FMusX < x + x2 && y + y1 < t.FmusY && t.FmusY < y + y2;
      };
      if (over(140, 20, 300, 180)) {
        t.Gjempeker();
        // The pointer and the old outline must both be gone before GetPixel, or it could read
        // their colour instead of the entry number.
        HideSelected(x, y);
        // AI holds the old selection for the test below, so that the sliders are redrawn only when
        // another entry was picked.
        AI = static_cast<int16_t>(RedColor);
        RedColor = t.GetPixel(t.FMusX, t.FmusY);
        ShowSelected(x, y);
        ShowTstCol(x, y, static_cast<uint8_t>(RedColor));
        if (AI != RedColor) FargeLinjene(x, y);
        t.Vispeker(t.White);
      }
      for (int slider = 0; slider < 3; slider++) {
        if (!over(SliderLeft[slider] + 1, 19, SliderLeft[slider] + 31, 159)) continue;
        // Arms the delayed redraw. LastDrag is renewed on each pass of a drag, so the delay runs
        // from the last one.
        NoMove = 0;
        LastDrag = t.Ticks();
        // The knob's middle row, y + 152 - 2v, follows the pointer.
        AI = static_cast<int16_t>(63 - (t.MusY() - y - 26) / 2);
        // A pointer at y + 112 gives 63 - 86 / 2 = 20, and level 20 has its knob's middle at that
        // row. Near the ends of the well the formula overshoots, as y + 20 gives 66, hence the
        // limit.
        AI = std::clamp<int16_t>(AI, 0, 63);
        Farger& f = Paltyp[RedColor];
        Level(f, slider) = static_cast<uint8_t>(AI);
        // Changing this one DAC entry recolours the cell and the test box at once, without drawing
        // them again.
        t.SetRGBPalette(RedColor, f.RgbRed, f.RgbGreen, f.RgbBlue);
        t.Gjempeker();
        Slider(*this, x, y, slider);
        t.Vispeker(t.White);
      }
      if (over(TstBoxX, TstBoxY, 132, 192)) {
        t.Gjempeker();
        AI = static_cast<int16_t>(RedColor);
        // Steps through the entries from the selected one for as long as a button is held, 50 ms
        // each, with 0 after 255. Only AI moves; RedColor keeps the selection, which is shown
        // again afterwards.
        while (t.Musknapp() != 0) {
          ShowTstCol(x, y, static_cast<uint8_t>(AI));
          t.Delay(50);
          AI = static_cast<int16_t>((AI + 1) % 256);
        }
        ShowTstCol(x, y, static_cast<uint8_t>(RedColor));
        t.Vispeker(t.White);
      }
      t.Gjempeker();
      // A negative result turns into a large unsigned number and ends in the default case.
      Trykket = static_cast<uint16_t>(t.CheckButtons(t.FMusX, t.FmusY));
      t.Vispeker(t.White);
      switch (Trykket) {
        case 0:
          LoadButton(x, y);
          break;
        case 1:
          SaveButton(x, y);
          break;
        case 2:
          Spread(x, y);
          break;
        case 3:
          // CLOSE ends the loop by the same value as the C key.
          Tast = 'C';
          break;
        case 4:
          Swap(x, y);
          break;
        case 5:
          Copy(x, y);
          break;
        default:
          break;
      }
    }
    // Paced by the clock rather than by counting passes, whose speed depends on the machine.
    if (NoMove != -1 && t.Ticks() - LastDrag >= RedrawDelayMs) {
      // The drag may have changed which entries suit the window's greys, so they are looked up
      // again before drawing.
      UpdateColorSelection();
      Tegnskjerm(x, y);
      NoMove = -1;
    }
    // Asks for a wake-up when the redraw falls due, as no input may arrive by then.
    if (NoMove != -1) t.m.WakeBy(LastDrag + RedrawDelayMs);
    if (t.KeyPressed()) {
      Tast = t.ReadKey();
      // An extended key's scan code is no letter: F9 (0, 'C') must not close the window.
      const uint8_t scan = Tast == 0 && t.KeyPressed() ? t.ReadKey() : 0;
      // Folding to upper case lets c close the window as well as C.
      if (Tast >= 'a' && Tast <= 'z') Tast = static_cast<uint8_t>(Tast - 'a' + 'A');
      if (Tast == '?' || scan == 59) Help();  // F1
    }
  }
}

void PalEdit::LoadButton(int16_t x, int16_t y) {
  t.Gjempeker();
  FilNavn = t.GetFileName(x + 50, y + 20, "*.SVP;*.LBM;*.BMP", t.FinnFarge(63, 63, 63, Paltyp),
                          t.FinnFarge(63, 63, 0, Paltyp), t.FinnFarge(0, 0, 20, Paltyp));
  // An empty name means that no file was chosen, and the palette stays. After a failed load Paltyp
  // is unchanged too, so setting it again does no harm.
  if (!FilNavn.empty()) {
    LoadChosenPalette(t, FilNavn, Paltyp);
    t.VGASetAllPalette(Paltyp);
    UpdateColorSelection();
  }
  // The selector has drawn over the window and changed the mouse settings, so both are restored
  // whether or not a palette was loaded.
  Tegnskjerm(x, y);
  t.MusOmraade(static_cast<uint16_t>(4 * x), y, static_cast<uint16_t>(4 * (x + ScrW - 8)),
               static_cast<uint16_t>(y + ScrH - 8));
  // The window's own speed: at (10, 10) its quarter-pixel range would move at half speed
  // and, with a pointer that follows the hand, half of the window could not be reached.
  t.Musfart(5, 10);
  t.MusXYPos(x, y);
}

void PalEdit::SaveButton(int16_t x, int16_t y) {
  t.ShadeWindow(x + 30, y + 100, x + 270, y + 190, "Save Palette", t.White);
  t.Shade(x + 80, y + 130, x + 220, y + 160, true);
  // ShadeWindow leaves the text centred.
  t.SetColor(t.Black);
  t.OutTextXY(x + 195, y + 141, ".SVP");
  FilNavn = t.LesStreng(x + 100, y + 140, 8, 8, 8, true);
  if (!FilNavn.empty()) {
    // The name has no directory added, so it is taken from the current one, which the file
    // selector may have changed.
    FilNavn += ".SVP";
    Saver();
  }
  // Covers the dialog again, also when the name was empty and nothing was saved.
  Tegnskjerm(x, y);
}

void PalEdit::Help() {
  static const std::vector<std::string> lines = {
      "Mouse",
      " Grid         choose a colour",
      " R  G  B      drag to set its red, green and blue (0 to 63)",
      " Test box     hold a button: every colour in turn",
      " LOAD         a palette: .SVP, or the colours of a .BMP or .LBM",
      " SAVE         the palette as an .SVP file",
      " SPREAD       a ramp from this colour to the one clicked next",
      " SWAP  COPY   this colour with, or onto, the one clicked next",
      " CLOSE        back to the main screen",
      "Keys",
      " C  close     F1  ?  this help",
      " Esc          no colour for SPREAD, SWAP or COPY after all",
      "Window",
      " F11  Alt+Enter  full screen       F12  whole or fit scaling",
      "Manual: man kyvo",
      " Any key or click closes this window.",
  };
  t.HelpWindow("Palette Editor Help", lines);
}

void PalEdit::Saver() {
  if (auto r = WriteFileSafely(FilNavn, EncodeSvp(Paltyp)); !r.ok())
    t.MessageBox({"Save Palette", "Cannot save " + FilNavn, r.error.Reason()});
}

}  // namespace kyvo
