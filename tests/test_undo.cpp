// Undo, copy and paste.
#include <gtest/gtest.h>

#include "picture.h"

namespace kyvo {
namespace {

using test::Editing;
using test::Picture;

// A second picture for the copy, with colours from 100 to 149: column 1, row 2 gives 105, and
// column 15, row 15 wraps round to 110.
uint8_t Other(int c, int r) { return static_cast<uint8_t>(100 + (3 * c + r) % 50); }

TEST(Undo, PutsBackTheObjectAsItWasBeforeEachKindOfChange) {
  const struct {
    const char* name;
    // The drawing entries call GetUndo themselves before they change anything. The scroll,
    // rotation and paste entries do not, because those functions must take the snapshot on their
    // own.
    std::function<void(Editing&)> change;
  } changes[] = {
      {"pixel stroke",
       [](Editing& e) {
         e.k.GetUndo();
         e.k.SetFillStyle(1, e.k.RedColor);
         e.k.DrawPixel(test::CellX(e.k, 3), test::CellY(e.k, 4));
       }},
      {"line",
       [](Editing& e) {
         test::Press(e, 1, 1);
         // The stroke starts at cell (1,1) with the button already down; the script moves and
         // releases it while Drawline runs. The snapshot comes first, so that it holds the object
         // without the line.
         e.Do(test::MoveTo(e.k, 9, 4) + "\nup", [&] {
           e.k.GetUndo();
           e.k.Drawline();
         });
       }},
      {"bar",
       [](Editing& e) {
         test::Press(e, 1, 1);
         e.Do(test::MoveTo(e.k, 3, 5) + "\nup", [&] {
           e.k.GetUndo();
           e.k.DrawBar();
         });
       }},
      {"fill",
       [](Editing& e) {
         e.k.GetUndo();
         e.k.FillErUp(int16_t(e.k.sxs + 2), int16_t(e.k.sys + 2));
       }},
      {"scroll", [](Editing& e) { e.k.ScrollUp(); }},
      {"rotation", [](Editing& e) { e.k.Rotate(90); }},
      {"paste", [](Editing& e) { e.k.PasteIconFunc(); }},
      {"transparent paste", [](Editing& e) { e.k.TrspPasteIconFunc(); }},
  };
  for (const auto& t : changes) {
    Editing e;
    e.k.RedColor = 9;
    test::SetBox(e.k, Other);
    // The copy is made from another picture than the one edited. Pasting an identical picture
    // would change nothing and stop at the ASSERT_NE below.
    e.k.CopyIconFunc();
    test::SetBox(e.k, test::Pattern);
    const Picture before = test::Box(e.k);
    t.change(e);
    // Undo after a change that did nothing would pass without proving anything.
    ASSERT_NE(test::Box(e.k), before) << t.name;
    // Undo keeps its snapshot and does not swap it with the current picture, so a second call
    // gives the same object again instead of redoing the change.
    for (int twice = 0; twice < 2; twice++) {
      e.k.UndoIconFunc();
      EXPECT_EQ(test::Box(e.k), before) << t.name;
      EXPECT_EQ(test::Pixels(e.k.Current->Iconpeker), before) << t.name;
      EXPECT_TRUE(test::ViewShowsObject(e.k)) << t.name;
    }
  }
}

// A mirror takes its own snapshot: undo gives back the object before the mirror, and the
// change before that stays.
TEST(Undo, AfterAMirrorUndoesTheMirrorAlone) {
  for (auto mirror : {&Kyvo::MirrorLeftRight, &Kyvo::MirrorUpDown}) {
    Editing e;
    test::SetBox(e.k, test::Pattern);
    // This leaves a snapshot of the object before the scroll. If the mirror took none, undo would
    // go back to that one and lose the scroll too.
    e.k.ScrollLeft();
    const Picture scrolled = test::Box(e.k);
    (e.k.*mirror)();
    ASSERT_NE(test::Box(e.k), scrolled);
    e.k.UndoIconFunc();
    EXPECT_EQ(test::Box(e.k), scrolled);
  }
}

// The snapshot belongs to the object it was taken from: undo on another object of the same
// size does nothing, and back on the first object it works again.
TEST(Undo, OnlyTheObjectOfTheSnapshotIsUndone) {
  Editing e;
  e.Objects(2, 0);  // colours 10 and 11
  e.k.GetUndo();
  // Object 0 is now colour 5 and its snapshot colour 10, so the steps below can tell a kept change
  // from an undone one.
  e.PaintBox(5);
  e.k.StepForward(1);
  e.k.UndoIconFunc();
  EXPECT_EQ(test::Box(e.k), Picture(256, 11));
  // The stored pixels are checked too, since undo could spoil the second object there without
  // showing it in the box.
  EXPECT_EQ(test::Pixels(e.k.Current->Iconpeker), Picture(256, 11));
  e.k.StepBack(1);
  // Stepping away and back keeps the change, and the undo tried on the other object has not used
  // up the snapshot.
  EXPECT_EQ(test::Box(e.k), Picture(256, 5));
  e.k.UndoIconFunc();
  EXPECT_EQ(test::Box(e.k), Picture(256, 10));
}

TEST(Undo, DoesNothingAfterASizeChangeUntilTheNextSnapshot) {
  Editing e;
  test::SetBox(e.k, test::Pattern);
  e.k.GetUndo();
  // The snapshot was taken at 16x16 and cannot be put back into a 32x16 object, even though it is
  // still object 0.
  e.Objects({{32, 16}});  // object 0 is all colour 10
  e.k.UndoIconFunc();
  EXPECT_EQ(test::Box(e.k), Picture(32 * 16, 10));
  // The scroll takes a snapshot in the new size, which makes undo work again.
  e.k.ScrollLeft();
  e.k.UndoIconFunc();
  EXPECT_EQ(test::Box(e.k), Picture(32 * 16, 10));
}

TEST(Copy, TakesTheObjectNotThePointerOverIt) {
  Editing e;
  test::SetBox(e.k, test::Pattern);
  e.k.Gjempeker();
  e.s.m.mouse.MoveToPixel(e.k.sxs + 2, e.k.sys + 2);
  e.k.Vispeker(e.k.White);
  // Makes sure the pointer really covers part of the object; otherwise the copy would prove
  // nothing.
  ASSERT_NE(test::Box(e.k), test::Drawn(16, 16, test::Pattern));
  e.k.CopyIconFunc();
  EXPECT_EQ(test::Pixels(e.k.CopyBox), test::Drawn(16, 16, test::Pattern));
  EXPECT_EQ(e.k.CopyBoxWidth, 16);
  // CopySize counts 6 more than the 256 pixels.
  EXPECT_EQ(e.k.CopySize, 16 * 16 + 6);
}

// Copies of colour 0, 5 and others; the object pasted over is all colour 10.
uint8_t Copied(int c, int r) {
  // Diagonal stripes: (0,0) is 0, (1,0) is 5 and (2,0) comes from Pattern. Whether the transparent
  // colour is 0 or 5, there are pixels to skip and pixels to paste.
  const int k = (c + r) % 3;
  return k == 0 ? 0 : k == 1 ? 5 : test::Pattern(c, r);
}

TEST(Paste, AnchorsTheCopyTopLeftInTheObjectsOwnSize) {
  const struct {
    // cw and ch are the size of the copy, w and h that of the object pasted onto.
    int cw, ch, w, h;
    bool trsp;
    uint16_t back;
  } cases[] = {
      {16, 16, 32, 32, false, 0}, {32, 32, 16, 16, false, 0}, {8, 4, 16, 16, true, 0},
      {32, 32, 16, 8, true, 0},   {16, 16, 16, 16, true, 5},
  };
  for (const auto& t : cases) {
    Editing e(static_cast<uint16_t>(t.cw), static_cast<uint16_t>(t.ch));
    test::SetBox(e.k, Copied);
    e.k.CopyIconFunc();
    e.Objects({{t.w, t.h}});
    e.k.BackColor = t.back;  // the transparent colour is the one at paste time
    t.trsp ? e.k.TrspPasteIconFunc() : e.k.PasteIconFunc();
    const Picture want = test::Drawn(t.w, t.h, [&](int c, int r) -> uint8_t {
      // Beyond the copy, a plain paste clears to Black and a transparent one keeps the 10 below.
      // For 8x4 onto 16x16 with back 0, (0,0) and (8,0) stay 10 while (1,0) becomes 5.
      if (c >= t.cw || r >= t.ch) return t.trsp ? 10 : e.k.Black;
      return t.trsp && Copied(c, r) == t.back ? 10 : Copied(c, r);
    });
    const Picture got = test::Box(e.k);
    EXPECT_EQ(got, want) << t.cw << "x" << t.ch << " onto " << t.w << "x" << t.h << " " << t.trsp
                         << ": " << test::FirstDifference(got, want, t.w);
    EXPECT_EQ(test::Pixels(e.k.Current->Iconpeker), want);
    // The object keeps its own width; taking over the copy's would break the rows of its stored
    // pixels.
    EXPECT_EQ(BlockWidth(e.k.Current->Iconpeker), uint32_t(t.w));
    EXPECT_TRUE(test::ViewShowsObject(e.k));
  }
}

// A plain paste still writes the whole object when nothing has been copied, so none of Pattern
// remains.
TEST(Paste, BeforeAnyCopyGivesAnObjectOfColourZero) {
  Editing e;
  test::SetBox(e.k, test::Pattern);
  e.k.PasteIconFunc();
  EXPECT_EQ(test::Box(e.k), Picture(256, 0));
}

// A line drawn through the editor, then the keys C, U, T, U and P.
TEST(Undo, KeysReachUndoCopyAndBothPastes) {
  Editing e;
  e.k.DrawFunc = DLINE;
  e.k.RedColor = 9;
  auto at = [&](int c, int r) {
    return std::to_string(test::CellX(e.k, c)) + " " + std::to_string(test::CellY(e.k, r));
  };
  // The second U clears the line again before P. Without it, dump 3 would show the line even if P
  // did nothing.
  const std::string script = "drag " + at(0, 0) + " " + at(5, 5) +
                             "\nkey c\nkey u\ndump 1\nkey t\ndump 2\nkey u\nkey p\ndump 3";
  EXPECT_FALSE(e.Do(script, [&] { e.k.Editor(); }));
  const Picture blank(256, e.k.Black),
      line = test::Drawn(16, 16, [&](int c, int r) { return c == r && c <= 5 ? 9 : e.k.Black; });
  EXPECT_EQ(test::DumpedBox(e.s.dir.File("1"), e.k), blank);
  EXPECT_EQ(test::DumpedBox(e.s.dir.File("2"), e.k), line);
  EXPECT_EQ(test::DumpedBox(e.s.dir.File("3"), e.k), line);
}

}  // namespace
}  // namespace kyvo
