// The editor loop through the script machine: presses, areas, commands, keys, quitting.
#include <gtest/gtest.h>

#include <utility>

#include "picture.h"

namespace kyvo {
namespace {

using test::Editing;
using test::Session;

// The loop on the editing screen until the script runs out.
struct Loop : Editing {
  using Editing::Editing;
  void Run(const std::string& script) {
    EXPECT_FALSE(Do(script, [&] { k.Editor(); }));
  }
  std::string Cell(int c, int r) const {
    return std::to_string(k.xs + 2 + c * k.Res + k.Res / 2) + " " +
           std::to_string(k.ys + 2 + r * k.Res + k.Res / 2);
  }
  uint8_t Obj(int c, int r) const { return Px(k.sxs + c, k.sys + r); }
  // The pixels of a rectangle, for comparing a region with a rendering of its own.
  std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) const {
    std::vector<uint8_t> v;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) v.push_back(Px(x, y));
    return v;
  }
};

// The readout field as it looks with the given text.
std::vector<uint8_t> Readout(const Kyvo& k, const std::string& text) {
  ScriptMachine m;
  Graph g(m);
  g.SetFillStyle(1, k.White);
  g.Bar(150, 6, 210, 14);
  g.SetColor(k.Black);
  g.OutTextXY(150, 6, text);
  std::vector<uint8_t> v;
  for (int y = 6; y <= 14; y++)
    for (int x = 150; x <= 210; x++) v.push_back(g.GetPixel(x, y));
  return v;
}

// Presses that must change nothing: compared with the same run without them.
TEST(Loop, PressesThatDoNothing) {
  const char* presses[] = {
      "move 245 115\ndown both\nwait 200\nup",  // both buttons in the view
      "move 585 459\ndown both\nwait 200\nup",  // both buttons on QUIT
      "click 185 442 right",                    // LOAD has no right-button command
      "click 238 150",                          // the ring inside the view's frame
      "click 75 55",                            // the object number with one object
  };
  for (const char* press : presses) {
    Loop a, b;
    a.Run(std::string("wait 10\nmove 400 300\nwait 100"));
    b.Run(std::string("wait 10\n") + press + "\nmove 400 300\nwait 100");
    EXPECT_TRUE(a.s.m.screen == b.s.m.screen) << press;
    EXPECT_EQ(a.k.Current->Iconpeker, b.k.Current->Iconpeker) << press;
    EXPECT_EQ(b.k.ObjectCount(), 1) << press;
  }
}

TEST(Loop, SlidersGiveEvenValuesFrom2To98) {
  struct Case {
    const char* script;
    int threshold, transparency;
  };
  const Case cases[] = {{"click 90 216", 2, 50},
                        {"click 90 264", 98, 50},
                        {"click 125 239", 50, 48},
                        {"drag 125 264 125 230", 50, 30}};
  for (const Case& c : cases) {
    Loop e;
    e.Run(c.script);
    EXPECT_EQ(e.k.Treshold, c.threshold) << c.script;
    EXPECT_EQ(e.k.TrspVal, c.transparency) << c.script;
    EXPECT_EQ(e.k.Cstr, Real40(c.threshold / 100.0L));
  }
}

TEST(Loop, ObjectNumberEntry) {
  Loop e;
  Kyvo& k = e.k;
  e.Objects(5, 1);
  e.Run("click 75 55\nkey 7\nwait 50");  // above the count: the last, at once
  EXPECT_EQ(k.CurrentIcon, 4);
  EXPECT_EQ(e.Index(), 4);
  EXPECT_EQ(e.Obj(0, 0), 14);
  Loop f;
  f.Objects(5, 3);
  f.Run("click 75 55\nkey 0\nkey Enter\nwait 50");
  EXPECT_EQ(f.k.CurrentIcon, 0);
  EXPECT_EQ(f.Obj(0, 0), 10);
  Loop g;
  g.Objects(5, 0);
  g.Run("click 75 55\ntype 03\nkey Esc\nkey Enter\nwait 50");  // Esc is no way out
  EXPECT_EQ(g.k.CurrentIcon, 2);
  EXPECT_EQ(g.k.Tast, 13);
  // Leading zeros count for nothing and are not written past the field onto the panel.
  Loop z;
  z.Objects(5, 0);
  z.Run("move 400 300\nwait 50");
  const auto beside = z.Region(94, 40, 150, 70);
  z.Run("click 75 55\ntype 000000003\nkey Enter\nmove 400 300\nwait 50");
  EXPECT_EQ(z.k.CurrentIcon, 2);
  EXPECT_EQ(z.Region(94, 40, 150, 70), beside);
}

TEST(Loop, StepButtons) {
  Loop e;
  e.Objects(30, 0);
  e.Run("click 120 55 right");
  EXPECT_EQ(e.k.CurrentIcon, 10);
  Loop f;
  f.Objects(3, 2);
  f.Run("click 120 55 right\nwait 50\nkey y\nwait 50\nclick 30 55");
  EXPECT_EQ(f.k.ObjectCount(), 4);  // one object at most, then one step back
  EXPECT_EQ(f.k.CurrentIcon, 2);
  Loop g;
  g.Objects(3, 2);
  g.Run("click 120 55\nwait 50\nkey n\nwait 50");
  EXPECT_EQ(g.k.ObjectCount(), 3);
  EXPECT_EQ(g.k.CurrentIcon, 2);
}

TEST(Loop, TilePreviewOfA48x48Object) {
  Loop e(48, 48);
  Kyvo& k = e.k;
  for (int r = 0; r < 48; r++)
    for (int c = 0; c < 48; c++) k.PutPixel(k.sxs + c, k.sys + r, static_cast<uint8_t>(c + 2 * r));
  const auto before = e.s.m.screen;
  e.Run("click 560 160 right\nmove 400 300\nwait 50");
  int changedOutside = 0;
  for (int y = 100; y <= 227; y++)
    for (int x = 500; x <= 627; x++) {
      const size_t i = static_cast<size_t>(y * ScreenW + x);
      if (x < 596 && y < 196) {
        ASSERT_EQ(e.Px(x, y), static_cast<uint8_t>((x - 500) % 48 + 2 * ((y - 100) % 48)))
            << x << "," << y;
      } else {
        changedOutside += e.s.m.screen[i] != before[i];
      }
    }
  EXPECT_EQ(changedOutside, 0);

  // A left click puts one copy into the tile under it; beside the last whole tile, none.
  Loop f(48, 48);
  f.PaintBox(33);
  const auto screen = f.s.m.screen;
  f.Run("click 610 110\nclick 520 160\nmove 400 300\nwait 50");
  for (int y = 100; y <= 227; y++)
    for (int x = 500; x <= 627; x++) {
      const bool tile = x < 548 && y >= 148 && y < 196;
      ASSERT_EQ(f.Px(x, y), tile ? 33 : screen[y * ScreenW + x]) << x << "," << y;
    }
}

TEST(Loop, ReadoutShowsTheCellUnderThePointer) {
  Loop e;
  Kyvo& k = e.k;
  e.Run("move " + e.Cell(3, 12) + "\nwait 50");
  EXPECT_EQ(e.Region(150, 6, 210, 14), Readout(k, "(3,12)"));
  e.Run("move 100 300\nwait 50");
  EXPECT_EQ(e.Region(150, 6, 210, 14), Readout(k, ""));
  // During a stroke the readout stands still; it catches up after the release.
  Loop f;
  f.Run("move " + f.Cell(1, 1) + "\nwait 50\ndown\nmove " + f.Cell(6, 2) +
        "\nwait 50\ndump mid.raw\nup\nwait 50");
  const std::vector<uint8_t> mid = f.s.dir.Read("mid.raw");
  ASSERT_EQ(mid.size(), 768u + ScreenW * ScreenH);
  std::vector<uint8_t> field;
  for (int y = 6; y <= 14; y++)
    for (int x = 150; x <= 210; x++) field.push_back(mid[768 + y * ScreenW + x]);
  EXPECT_EQ(field, Readout(f.k, "(1,1)"));
  EXPECT_EQ(f.Region(150, 6, 210, 14), Readout(f.k, "(6,2)"));
}

TEST(Loop, StrokesOfBothButtons) {
  Loop e;
  Kyvo& k = e.k;
  k.RedColor = 40;
  e.Run("drag " + e.Cell(0, 0) + " " + e.Cell(4, 0) + "\nwait 50");
  for (int c = 0; c <= 4; c++) EXPECT_EQ(e.Obj(c, 0), 40) << c;
  EXPECT_EQ(e.Obj(5, 0), k.Black);
  // The right button paints plain cells in the background colour, whatever the tool.
  k.DrawFunc = DLINE;
  k.DrawMode = DRANDOM;
  k.BackColor = 7;
  e.Run("drag " + e.Cell(1, 0) + " " + e.Cell(1, 3) + " right\nwait 50");
  for (int r = 0; r <= 3; r++) EXPECT_EQ(e.Obj(1, r), 7) << r;
  EXPECT_EQ(e.Px(k.xs + 2 + k.Res, k.ys + 2 + 3 * k.Res), 7);
  EXPECT_EQ(e.Obj(0, 0), 40);
  // Sliding along the palette strip with the right button keeps choosing.
  e.Run("drag 31 370 120 370 right\nwait 50");
  EXPECT_EQ(k.BackColor, 10);
}

TEST(Loop, KeysAndTheirButtons) {
  struct Case {
    const char* keys;
    int red;
    bool grid, raw;
    uint8_t res;
  };
  const Case cases[] = {
      {"key -", 0, false, false, 10},        {"key -\nkey -", 255, false, false, 10},
      {"key +", 2, false, false, 10},        {"key g", 1, true, false, 10},
      {"key G\nkey g", 1, false, false, 10}, {"key r", 1, false, true, 10},
      {"key PgUp", 1, false, false, 11},     {"key PgDn\nkey PgDn", 1, false, false, 8}};
  for (const Case& c : cases) {
    Loop e;
    Kyvo& k = e.k;
    e.PaintBox(50);
    k.DrawIcon();
    e.Run(std::string(c.keys) + "\nwait 50");
    EXPECT_EQ(k.RedColor, c.red) << c.keys;
    EXPECT_EQ(k.Grid, c.grid) << c.keys;
    EXPECT_EQ(k.Knapp[7].inne, c.grid) << c.keys;
    EXPECT_EQ(k.RawSave, c.raw) << c.keys;
    EXPECT_EQ(k.Knapp[22].inne, c.raw) << c.keys;
    EXPECT_EQ(k.Res, c.res) << c.keys;
    EXPECT_EQ(e.Obj(0, 0), 50) << c.keys;  // the object survives every redraw
    EXPECT_EQ(e.Px(k.xe - 2, k.ye - 2), 50) << c.keys;
    EXPECT_FALSE(k.Knapp[25].inne || k.Knapp[26].inne) << c.keys;  // lit only around it
  }
}

// Keys work wherever the pointer rests; on the image box, its arrow must neither enter an
// object nor leave an older picture of the box in one.
TEST(Loop, KeysGiveTheSameObjectsWhereverThePointerRests) {
  const char* keys =
      "key PgDn\nkey PgUp\nkey g\nkey Right\nkey Up\nkey c\nkey >\nwait\nkey y\nwait\nkey p\n"
      "key <\nkey t\nkey Ins\nwait\nkey y\nwait\nkey >\nkey Del\nwait\nkey y\nwait\nkey f\n"
      "wait\ntype 30\nkey Enter\nwait\nkey u\nkey Left\nkey Down\nkey g\nkey <\nkey >\nkey >\n"
      "key f\nwait\ntype -90\nkey Enter\nwait\nkey PgDn\nwait 50";
  auto objects = [&](int x, int y) {
    Loop e;
    Kyvo& k = e.k;
    k.Gjempeker();
    test::SetBox(k, test::Pattern);
    k.Vispeker(k.White);
    e.Run("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait\n" + keys);
    EXPECT_TRUE(e.s.m.Load("wait 100000").ok());  // input for taking the box back
    k.SaveCurrent(k.Current);
    std::vector<ImageBlock> v;
    for (const Pekerliste& n : k.Liste) v.push_back(n.Iconpeker);
    return v;
  };
  const auto away = objects(3, 200);
  ASSERT_EQ(away.size(), 2u);
  for (auto [x, y] : {std::pair{553, 53}, {560, 60}, {545, 45}})
    EXPECT_EQ(objects(x, y), away) << "pointer at " << x << "," << y;
}

TEST(Loop, PickColorReadsTheScreenNotThePointer) {
  Loop e;
  Kyvo& k = e.k;
  k.RedColor = 5;
  e.Run("click 55 420\nclick 300 200\nwait 50");  // a black pixel of the view, under the arrow
  EXPECT_EQ(k.RedColor, k.Black);
  EXPECT_FALSE(k.Knapp[33].inne);
  // Picked from the tile preview: the click is not taken as a press on the preview too.
  e.PaintBox(33);
  const auto preview = e.Region(500, 100, 627, 227);
  const uint8_t there = e.Px(560, 160);
  e.Run("click 55 420\nclick 560 160\nmove 400 300\nwait 50");
  EXPECT_EQ(k.RedColor, there);
  EXPECT_EQ(e.Region(500, 100, 627, 227), preview);
  e.Run("key Space\nwait 50\nclick 31 379 right\nwait 50");  // palette row 1: colour 64
  EXPECT_EQ(k.BackColor, 64);
  EXPECT_EQ(k.RedColor, there);
}

TEST(Loop, NewSizeKeepsTheTopLeftPixels) {
  Loop e;
  Kyvo& k = e.k;
  e.Objects({{16, 16}, {8, 8}});
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) k.PutPixel(k.sxs + c, k.sys + r, static_cast<uint8_t>(20 + c + r));
  e.Run("click 395 459\nwait 50\nkey y\nwait 50\nclick 320 200\nmove 400 300\nwait 50");
  ASSERT_EQ(k.BoxWidth, 32);
  EXPECT_EQ(BlockWidth(k.Current->Iconpeker), 32u);
  EXPECT_EQ(k.Current->Size, 32 * 32 + 6);
  for (int r = 0; r < 32; r++)
    for (int c = 0; c < 32; c++)
      ASSERT_EQ(e.Obj(c, r), c < 16 && r < 16 ? 20 + c + r : k.Black) << c << "," << r;
  EXPECT_EQ(BlockWidth(k.Liste.back().Iconpeker), 8u);  // the others keep their size
  Loop f;
  f.Run("click 395 459\nwait 50\nkey n\nwait 50");
  EXPECT_EQ(f.k.BoxWidth, 16);
}

// The size dialog's click chooses a size and nothing on the main screen under it: no slider,
// no colour, no tile and no object-number entry (which would wait for digits).
TEST(Loop, TheSizeDialogsClickIsNoPressOnTheMainScreen) {
  // Both sliders, the palette strip, the tile preview, the object-number field.
  for (const char* at : {"90 230", "125 230", "300 380", "520 120", "75 55"}) {
    Loop e;
    Kyvo& k = e.k;
    e.Objects(3, 0);
    const auto preview = e.Region(500, 100, 627, 227);
    e.Run(std::string("click 395 459\nwait 50\nkey y\nwait 50\nclick ") + at +
          "\nwait 50\nkey g\nmove 400 300\nwait 50");
    EXPECT_EQ(k.BoxWidth, 8) << at;  // a click beside the boxes keeps 8 x 8
    EXPECT_EQ(k.Treshold, 50) << at;
    EXPECT_EQ(k.TrspVal, 50) << at;
    EXPECT_EQ(k.RedColor, 1) << at;
    EXPECT_TRUE(e.Region(500, 100, 627, 227) == preview) << at;
    EXPECT_TRUE(k.Grid) << at;  // the next key is a command again
  }
}

TEST(Loop, DeleteAllLeavesOneBlankObject) {
  Loop e;
  Kyvo& k = e.k;
  e.Objects(4, 2);
  e.Run("click 110 95 right\nwait 50\nkey y\nwait 50");
  EXPECT_EQ(k.ObjectCount(), 1);
  EXPECT_EQ(k.LastIcon, 0);
  EXPECT_EQ(k.CurrentIcon, 0);
  EXPECT_TRUE(k.Current == k.ListeStart());
  EXPECT_EQ(e.Colours(), std::vector<int>{k.Black});
}

TEST(Loop, QuitOnlyOnYes) {
  // Key 255 (a no-break space) is no quit either, at the question, in the loop or in a dialog.
  const std::string goOn[] = {"key Esc\nwait 50\nkey n",       "key Esc\nwait 50\nkey Enter",
                              "key Esc\nwait 50\nkey x",       "key Esc\nwait 50\nclick 580 462",
                              "key Esc\nwait 50\nkey \xFF",    "key \xFF",
                              "click 40 95\nwait 50\nkey \xFF"};
  for (const std::string& script : goOn) {
    Loop e;
    e.Run(script + "\nwait 50");  // the loop is still running when the script ends
    EXPECT_NE(e.k.Tast, 255) << script;
  }
  for (const char* ask : {"key Esc", "click 585 459"}) {
    Session s;
    EXPECT_EQ(s.Run(std::string("key x\nwait 50\n") + ask + "\nwait 50\nkey y\nwait 50"), 0) << ask;
    ASSERT_GE(s.m.console.size(), 3u);
    EXPECT_EQ(s.m.console[s.m.console.size() - 3].rfind("Thank you for using KYVO", 0), 0u);
  }
  Session s;
  EXPECT_EQ(s.Run("key x\nwait 50\nclick 585 459\nwait 50\nclick 527 462\nwait 50"), 0);
}

// A quit confirmed through QUIT ends the program at the end of that pass, also with a key
// waiting as the box closes: typed right behind the y, or while the click on YES is held.
TEST(Loop, AConfirmedQuitEndsThePassWhateverKeyWaits) {
  for (const char* answer : {"type ys", "move 527 462\ndown\nkey s\nup"}) {
    Session s;
    s.m.keyHoldLimit = 1000;  // the s waits unread while the button is held
    EXPECT_EQ(s.Run(std::string("key x\nwait 50\nclick 585 459\nwait 50\n") + answer + "\nwait 50"),
              0)
        << answer;
  }
}

// The window's close button asks the same question as Esc.
TEST(Loop, CloseButtonAsksToQuit) {
  // The second request comes while "Quit?" shows: that one box answers both.
  struct Closing : ScriptMachine {
    int pending = 2;
    bool TakeCloseRequest() override { return pending > 0 && pending--; }
  };
  test::TempDir dir;
  dir.Write("KYVO.CNF", {0});
  for (const char* answer : {"key n", "key y"}) {
    Closing m;
    Kyvo k(m, {});
    EXPECT_TRUE(
        m.Load(std::string("key x\nwait 50\n") + answer + "\nwait 50\nkey y\nwait 50").ok());
    int code = -1;
    try {
      code = k.Run();
    } catch (const InputEnded&) {
    }
    EXPECT_EQ(code, answer[4] == 'y' ? 0 : -1) << answer;
  }
}

}  // namespace
}  // namespace kyvo
