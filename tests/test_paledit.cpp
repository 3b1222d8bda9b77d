// The palette editor window driven by scripts: layout, sliders, selection, the delayed
// redraw, the test box, spread, swap, copy, LOAD and SAVE; and the main screen's LOAD PAL.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bytes.h"
#include "paledit/paledit.h"
#include "session.h"
#include "ui/dirlist.h"

namespace kyvo {
namespace {

constexpr int X = 165, Y = 60;  // where EDIT PAL opens the window

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string CellAt(int c) { return At(X + 145 + 10 * (c / 16), Y + 25 + 10 * (c % 16)); }
std::string Pick(int c) { return "click " + CellAt(c) + "\n"; }
const std::string Load = "click " + At(X + 55, Y + 210) + "\n";
const std::string Save = "click " + At(X + 55, Y + 235) + "\n";
const std::string SpreadButton = "click " + At(X + 155, Y + 210) + "\n";
const std::string SwapButton = "click " + At(X + 255, Y + 210) + "\n";
const std::string CopyButton = "click " + At(X + 155, Y + 235) + "\n";
// The pointer off the grid, sliders and test box, then the key that closes the window.
const std::string Close = "move " + At(X + 302, Y + 252) + "\nkey c\n";

using test::Data;

struct PaletteEditor : ::testing::Test {
  test::Session s;
  test::ScopedEnv home{"HOME", s.dir.path.string()};
  PalEdit& p = s.k->palEdit;
  VGAPaletteType& Pal = s.k->Pal;

  // Start-up polls the mouse a few times; the rest of the wait passes in the first window.
  void SetUp() override {
    EXPECT_TRUE(s.m.Load("wait 1000").ok());
    s.StartEditing();
  }
  // Opens the window as EDIT PAL does; true when it closed before the script ran out.
  bool Open(const std::string& script) {
    return s.Do(script, [&] { p.Paletten(X, Y, Pal); });
  }
  Farger Dac(int i) const { return {s.m.dac[3 * i], s.m.dac[3 * i + 1], s.m.dac[3 * i + 2]}; }
  // The selector's row of its k-th entry (from 1): the drives, "..", then the rest, sorted.
  static std::string SelectorRow(int top, int k) {
    return "click 250 " + std::to_string(top + 45 + 10 * (k - 1)) + "\n";
  }
  static int FirstAfterParent() { return static_cast<int>(FindDrives().size()) + 2; }
};

TEST_F(PaletteEditor, GridCellsSlidersAndTestBox) {
  ASSERT_TRUE(Open(Close));
  // Column by the high nibble, row by the low nibble; entry 0 is selected and outlined.
  const struct {
    int c, x1, y1;
  } cells[] = {{0, 305, 80}, {1, 305, 90}, {16, 315, 80}, {255, 455, 230}};
  for (const auto& cell : cells)
    for (int y = cell.y1; y <= cell.y1 + 9; y++)
      for (int x = cell.x1; x <= cell.x1 + 9; x++) {
        const bool edge = x == cell.x1 || x == cell.x1 + 9 || y == cell.y1 || y == cell.y1 + 9;
        const int want = cell.c == 0 && edge ? s.k->White : cell.c;
        ASSERT_EQ(s.Pixel(x, y), want) << "entry " << cell.c << " at " << x << "," << y;
      }
  EXPECT_EQ(s.Pixel(304, 85), s.k->dark);  // the grid's sunken frame
  EXPECT_EQ(s.Pixel(465, 239), s.k->light);
  EXPECT_EQ(s.Pixel(175, 230), 0);  // the test box shows the selection
  EXPECT_EQ(s.Pixel(295, 250), 0);
  // Level 0: each knob at the bottom of its well, the well above it in BackGnd.
  for (int left : {176, 216, 256}) {
    EXPECT_EQ(s.Pixel(left, Y + 146), s.k->dark);
    EXPECT_EQ(s.Pixel(left + 1, Y + 145), p.BackGnd);
    EXPECT_EQ(s.Pixel(left + 14, Y + 100), p.BackGnd);
  }
  EXPECT_EQ(p.BackGnd, s.k->medium);
  EXPECT_EQ(p.BackGnd, Grafikk::FinnFarge(30, 30, 30, Pal));
}

TEST_F(PaletteEditor, TheSliderLevelComesFromThePointerRow) {
  const struct {
    int x, y;
    Farger want;  // entry 0 starts at (7, 7, 7)
  } cases[] = {
      {190, Y + 20, {63, 7, 7}},   {190, Y + 25, {63, 7, 7}},    {190, Y + 26, {63, 7, 7}},
      {190, Y + 27, {63, 7, 7}},   {190, Y + 28, {62, 7, 7}},    {190, Y + 90, {31, 7, 7}},
      {190, Y + 152, {0, 7, 7}},   {190, Y + 153, {0, 7, 7}},    {190, Y + 158, {0, 7, 7}},
      {190, Y + 19, {7, 7, 7}},    {190, Y + 159, {7, 7, 7}},  // above and below the wells
      {X + 10, Y + 90, {7, 7, 7}}, {X + 11, Y + 90, {31, 7, 7}}, {X + 39, Y + 90, {31, 7, 7}},
      {X + 40, Y + 90, {7, 7, 7}}, {X + 65, Y + 90, {7, 31, 7}}, {X + 105, Y + 90, {7, 7, 31}},
  };
  for (const auto& c : cases) {
    Pal[0] = {7, 7, 7};
    ASSERT_TRUE(Open("move " + At(c.x, c.y) + "\ndown\nwait\nup\n" + Close));
    EXPECT_EQ(Pal[0], c.want) << c.x << "," << c.y;
    EXPECT_EQ(Dac(0), c.want) << "the display follows at once";
  }
  // The knob's middle row follows the pointer: level 31 puts it at y + 84 .. y + 96.
  EXPECT_EQ(s.Pixel(X + 91, Y + 84), s.k->dark);
  EXPECT_EQ(s.Pixel(X + 91, Y + 83), p.BackGnd);
}

TEST_F(PaletteEditor, SelectingFromTheGrid) {
  Pal[5] = {32, 32, 32};  // level sum 96: a White outline
  Pal[6] = {32, 32, 33};  // 97: a Black one
  const struct {
    int x, y, selected;
  } cases[] = {
      {X + 140, Y + 35, 0},  {X + 141, Y + 35, 1},    {X + 155, Y + 20, 0},
      {X + 155, Y + 21, 16}, {X + 299, Y + 179, 255}, {X + 300, Y + 179, 0},
      {X + 299, Y + 180, 0}, {X + 145, Y + 75, 5},    {X + 145, Y + 85, 6},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Open("click " + At(c.x, c.y) + "\n" + Close));
    EXPECT_EQ(p.RedColor, c.selected) << c.x << "," << c.y;
    EXPECT_EQ(s.Pixel(X + 20, Y + 180), c.selected) << "the test box";
  }
  EXPECT_EQ(s.Pixel(X + 140, Y + 80), s.k->Black);  // entry 6's corner
  ASSERT_TRUE(Open(Pick(5) + Close));
  EXPECT_EQ(s.Pixel(X + 140, Y + 70), s.k->White);
  EXPECT_EQ(s.Pixel(X + 141, Y + 71), 5);
  // Moving over the grid with the button held keeps selecting.
  ASSERT_TRUE(Open("drag " + CellAt(3) + " " + CellAt(40) + "\n" + Close));
  EXPECT_EQ(p.RedColor, 40);
}

TEST_F(PaletteEditor, LowerOrUpperCClosesEscAndOtherKeysDoNot) {
  EXPECT_TRUE(Open("key C"));
  EXPECT_TRUE(Open("click " + At(X + 255, Y + 235)));       // CLOSE
  EXPECT_FALSE(Open("key Esc\nkey x\nkey Enter\nkey F9"));  // F9 comes as 0, then C
}

// Dump files: the DAC, then the screen's colour indices.
uint8_t DumpPixel(const std::vector<uint8_t>& d, int x, int y) { return d[768 + y * ScreenW + x]; }

TEST_F(PaletteEditor, TheWindowTakesTheNewGreysASecondAfterTheLastDrag) {
  const int medium = s.k->medium;  // 239, grey 30, in the built-in palette
  ASSERT_EQ(medium, 239);
  // Red of the face colour to 63: the face changes at once, its index only later.
  ASSERT_TRUE(Open(Pick(medium) + "move 190 86\ndown\nwait\nup\nsleep 900\nwait\ndump soon.raw\n" +
                   "sleep 100\nwait\ndump later.raw\n" + Close));
  const auto soon = s.dir.Read("soon.raw"), later = s.dir.Read("later.raw");
  ASSERT_EQ(soon.size(), 768u + ScreenW * ScreenH);
  EXPECT_EQ(DumpPixel(soon, X + 305, Y + 100), medium);
  EXPECT_EQ(soon[3 * medium], 63);
  // (28, 28, 28) is now the nearest to grey 30.
  EXPECT_EQ(DumpPixel(later, X + 305, Y + 100), 238);
  EXPECT_EQ(p.BackGnd, 238);
  EXPECT_EQ(p.NoMove, -1);
}

TEST_F(PaletteEditor, TheTestBoxCyclesWhileHeldFromTheSelection) {
  const uint32_t before = s.m.clock;
  // The button goes up at the poll of the second dump.
  ASSERT_TRUE(Open(Pick(250) + "move " + At(X + 60, Y + 180) + "\npolls 1\ndown\nwait 4\n" +
                   "dump a.raw\nwait 10\ndump b.raw\npolls 20\nup\n" + Close));
  const int a = DumpPixel(s.dir.Read("a.raw"), X + 20, Y + 180);
  const int b = DumpPixel(s.dir.Read("b.raw"), X + 20, Y + 180);
  EXPECT_GE(a, 250);
  EXPECT_EQ(b, (a + 10) % 256);  // one entry a poll, 255 wrapping to 0
  // 250 to b, each shown for 50 ms; then the selection again.
  EXPECT_EQ(s.m.clock - before, 50u * ((b - 250 + 256) % 256 + 1));
  EXPECT_EQ(s.Pixel(X + 20, Y + 180), 250);
}

TEST_F(PaletteEditor, SpreadFillsAnEvenRamp) {
  using Ramp = std::vector<Farger>;
  const struct {
    int from, to;
    Farger a, b;  // the levels at from and to
    int lo;       // the range shown in want starts here
    Ramp want;
    int selected;
  } cases[] = {
      // The step 10/6 held to 40 bits lies just below 5/3: entry 13 gets 4.
      {10,
       16,
       {0, 63, 20},
       {10, 0, 20},
       10,
       {{0, 63, 20}, {1, 52, 20}, {3, 42, 20}, {4, 31, 20}, {6, 21, 20}, {8, 10, 20}, {10, 0, 20}},
       16},
      {20, 23, {0, 63, 5}, {63, 0, 5}, 20, {{0, 63, 5}, {21, 42, 5}, {42, 21, 5}, {63, 0, 5}}, 23},
      {30,
       34,
       {10, 0, 0},
       {0, 10, 0},
       30,
       {{10, 0, 0}, {7, 2, 0}, {5, 5, 0}, {2, 7, 0}, {0, 10, 0}},
       34},
      // Downwards: 11..19 from the levels of 10 and 20, the selection moving to 10.
      {20,
       10,
       {63, 9, 0},
       {0, 0, 0},
       10,
       {{0, 0, 0},
        {6, 0, 0},
        {12, 1, 0},
        {18, 2, 0},
        {25, 3, 0},
        {31, 4, 0},
        {37, 5, 0},
        {44, 6, 0},
        {50, 7, 0},
        {56, 8, 0},
        {63, 9, 0}},
       10},
      // To itself or a neighbour: nothing changes.
      {40, 40, {1, 2, 3}, {1, 2, 3}, 39, {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}, 40},
      {40, 41, {1, 2, 3}, {9, 9, 9}, 39, {{0, 0, 0}, {1, 2, 3}, {9, 9, 9}}, 40},
      {40, 39, {1, 2, 3}, {9, 9, 9}, 39, {{9, 9, 9}, {1, 2, 3}, {0, 0, 0}}, 40},
  };
  for (const auto& c : cases) {
    for (int i = c.lo; i < c.lo + static_cast<int>(c.want.size()); i++) Pal[i] = {0, 0, 0};
    Pal[c.from] = c.a;
    Pal[c.to] = c.b;
    const uint32_t before = s.m.clock;
    ASSERT_TRUE(Open(Pick(c.from) + SpreadButton + Pick(c.to) + Close));
    for (size_t k = 0; k < c.want.size(); k++)
      EXPECT_EQ(Pal[c.lo + k], c.want[k]) << c.from << " to " << c.to << ", entry " << c.lo + k;
    EXPECT_EQ(p.RedColor, c.selected) << c.from << " to " << c.to;
    EXPECT_EQ(Dac(c.lo + 1), c.want[1]);
    // The test box shows each entry of the range for 15 ms.
    const uint32_t shown = std::abs(c.to - c.from) > 1 ? 15u * (std::abs(c.to - c.from) + 1) : 0;
    EXPECT_EQ(s.m.clock - before, shown) << c.from << " to " << c.to;
  }
}

TEST_F(PaletteEditor, SwapAndCopy) {
  const Farger a{1, 2, 3}, b{40, 50, 60};
  const struct {
    std::string button;
    int target;
    Farger at5, at200;
    int selected;
  } cases[] = {
      {SwapButton, 200, b, a, 200},
      {SwapButton, 5, a, b, 5},
      {CopyButton, 200, a, a, 200},
      {CopyButton, 5, a, b, 5},
  };
  for (const auto& c : cases) {
    Pal[5] = a;
    Pal[200] = b;
    ASSERT_TRUE(Open(Pick(5) + c.button + Pick(c.target) + Close));
    EXPECT_EQ(Pal[5], c.at5);
    EXPECT_EQ(Pal[200], c.at200);
    EXPECT_EQ(Dac(200), c.at200);
    EXPECT_EQ(p.RedColor, c.selected);
    EXPECT_EQ(s.Pixel(X + 20, Y + 180), c.selected) << "the window is drawn again";
  }
}

TEST_F(PaletteEditor, APickTakesTheLeftButtonAloneAndEscCancels) {
  Pal[5] = {1, 2, 3};
  Pal[100] = {4, 5, 6};
  Pal[200] = {7, 8, 9};
  const VGAPaletteType start = Pal;
  // Right and both buttons on 200 pick nothing; the wait goes on to the left click on 100.
  ASSERT_TRUE(Open(Pick(5) + SwapButton + "click " + CellAt(200) + " right\nmove " + CellAt(200) +
                   "\ndown both\nup\n" + Pick(100) + Close));
  EXPECT_EQ(Pal[5], start[100]);
  EXPECT_EQ(Pal[100], start[5]);
  EXPECT_EQ(Pal[200], start[200]);

  for (const std::string& button : {SpreadButton, SwapButton, CopyButton}) {
    Pal = start;
    ASSERT_TRUE(Open(Pick(5) + button + "key Esc\n" + Close));
    EXPECT_EQ(Pal, start);
    EXPECT_EQ(p.RedColor, 5);
  }
}

TEST_F(PaletteEditor, AnUpperCaseCTypedDuringAPickClosesTheWindowAfterwards) {
  Pal[5] = {1, 2, 3};
  EXPECT_TRUE(Open(Pick(5) + CopyButton + "key C\n" + Pick(200)));
  EXPECT_EQ(Pal[200], Pal[5]);
  // A lower-case one is not raised there: the window stays open.
  EXPECT_FALSE(Open(Pick(5) + CopyButton + "key c\n" + Pick(201)));
  EXPECT_EQ(p.Paltyp[201], Pal[5]);
}

TEST_F(PaletteEditor, LoadTakesABmpTableAndDrawsTheWindowInItsGreys) {
  std::filesystem::copy_file(Data("pal-im8.bmp"), "pal.bmp");
  VGAPaletteType want = Pal;
  ASSERT_TRUE(ReadPaletteFile("pal.bmp", DecodeBmpPalette, want).ok());
  ASSERT_TRUE(Open(Pick(7) + Load + SelectorRow(Y + 20, FirstAfterParent()) + Close));
  EXPECT_EQ(Pal, want);
  EXPECT_EQ(Pal[18], (Farger{0, 32, 63}));
  for (int i : {1, 18, 19}) EXPECT_EQ(Dac(i), want[i]);
  EXPECT_EQ(p.RedColor, 7);  // the selection stays
  EXPECT_EQ(p.BackGnd, Grafikk::FinnFarge(30, 30, 30, want));
  EXPECT_EQ(s.Pixel(X + 305, Y + 100), p.BackGnd);
  // After a load the pointer still follows the hand across the whole window.
  ASSERT_TRUE(Open(Load + SelectorRow(Y + 20, FirstAfterParent()) + Pick(250) + Close));
  EXPECT_EQ(p.RedColor, 250);
}

TEST_F(PaletteEditor, ARefusedFileIsShownAndThePaletteStays) {
  s.dir.Write("SHORT.SVP", std::vector<uint8_t>(700, 5));
  const VGAPaletteType start = Pal;
  // The box ignores the c and takes the Enter; the next c closes the window.
  ASSERT_TRUE(
      Open(Load + SelectorRow(Y + 20, FirstAfterParent()) + "wait\nkey c\nkey Enter\n" + Close));
  EXPECT_TRUE(s.m.ScriptDone());
  EXPECT_EQ(Pal, start);
}

TEST_F(PaletteEditor, ClosingGoesBackToTheDirectoryItOpenedIn) {
  mkdir("sub", 0755);
  const std::string start = Dos::CurDir();
  ASSERT_TRUE(Open(Load + SelectorRow(Y + 20, FirstAfterParent()) + "key Esc\n" + Close));
  EXPECT_EQ(Dos::CurDir(), start);
  EXPECT_EQ(p.StartDir, start);
}

TEST_F(PaletteEditor, SaveAppendsSvpAndEscSavesNothing) {
  Pal[9] = {11, 22, 33};
  ASSERT_TRUE(Open(Save + "type my-pal\nkey Enter\n" + Close));
  EXPECT_EQ(s.dir.Read("MY-PAL.SVP"), EncodeSvp(Pal));
  ASSERT_TRUE(Open(Save + "type other\nkey Esc\n" + Close));
  EXPECT_FALSE(std::filesystem::exists("OTHER.SVP"));
  EXPECT_EQ(s.Pixel(X + 20, Y + 180), 0) << "the window is drawn again";
}

TEST_F(PaletteEditor, LoadPalShowsTheMainScreenInTheNewPaletteWithTheSamePixels) {
  std::filesystem::copy_file(Data("pal-ppm.lbm"), "PAL.LBM");
  s.k->PutPixel(s.k->sxs, s.k->sys, 42);
  VGAPaletteType want = Pal;
  ASSERT_TRUE(ReadPaletteFile("PAL.LBM", DecodeIlbmPalette, want).ok());
  ASSERT_TRUE(s.Do(SelectorRow(100, FirstAfterParent()), [&] { s.k->LoadAPalette(); }));
  EXPECT_EQ(Pal, want);
  EXPECT_EQ(Dac(0), want[0]);
  EXPECT_EQ(s.Pixel(s.k->sxs, s.k->sys), 42);
  EXPECT_EQ(s.k->Current->Iconpeker[4], 42);
  EXPECT_EQ(s.k->BackGnd, Grafikk::FinnFarge(30, 30, 30, want));
  EXPECT_EQ(s.k->Palnavn, s.dir.File("PAL.LBM"));

  // A refused file: shown, and the palette stays.
  s.dir.Write("BAD.SVP", {1, 2, 3});
  ASSERT_TRUE(s.Do(SelectorRow(100, FirstAfterParent()) + "wait\nkey c\nkey Enter\nwait",
                   [&] { s.k->LoadAPalette(); }));
  EXPECT_TRUE(s.m.ScriptDone());
  EXPECT_EQ(Pal, want);
}

TEST_F(PaletteEditor, LoadPalTakesTheTableOfABmpOfTwoGigabytes) {
  VGAPaletteType want = Pal;
  ASSERT_TRUE(ReadPaletteFile(Data("pal-im8.bmp"), DecodeBmpPalette, want).ok());
  std::filesystem::copy_file(Data("pal-im8.bmp"), "BIG.BMP");
  ASSERT_EQ(truncate("BIG.BMP", int64_t{2} << 30), 0);  // sparse: a hole after the pixels
  ASSERT_TRUE(s.Do(SelectorRow(100, FirstAfterParent()), [&] { s.k->LoadAPalette(); }));
  EXPECT_EQ(s.k->Palnavn, s.dir.File("BIG.BMP"));
  EXPECT_EQ(Pal, want);
  EXPECT_EQ(Dac(18), (Farger{0, 32, 63}));
}

TEST(EditPal, TheMainScreenIsDrawnAgainWithTheEditedPalette) {
  test::Session s;
  // Size dialog, EDIT PAL, red of entry 0 to 63, close, quit.
  ASSERT_EQ(s.Run("key x\nclick 55 464\nmove 190 86\ndown\nwait\nup\n" + Close + "key Esc\nkey y"),
            0);
  EXPECT_EQ(s.k->Pal[0], (Farger{63, 0, 0}));
  EXPECT_EQ(s.k->Knapp[2].tekst, "COPY");  // the main screen's buttons again
  EXPECT_EQ(s.k->Knapp[2].x1, 255);
}

}  // namespace
}  // namespace kyvo
