// The object list: creation, stepping, appending, inserting, deleting, the 256 limit.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "picture.h"

namespace kyvo {
namespace {

using test::Editing;

// A palette whose black is not entry 0, so that a blank object shows whether it was taken
// from the cleared box or merely zero-filled.
struct BlackAt8 : Editing {
  BlackAt8() : Editing(8, 32) {
    // Entry 0 becomes a strong red, so GreyScheme has to find its black at another entry; the
    // tests that use this struct rely on that being 8.
    k.Pal[0] = {63, 0, 0};
    k.BackGnd = k.GreyScheme(k.Pal);
    k.DrawBorders();
    // Comes after GreyScheme because the list's first object must be filled with the newly chosen
    // Black, not the one in force when Editing was built.
    k.ResetList();
  }
};

// The list's own operations on a list of five, the objects told apart by their first pixel.
TEST(List, StepsStopAtTheEndsAndAnEraseMakesANeighbourCurrent) {
  auto five = [] {
    ObjectList l;
    for (uint8_t i = 0; i < 5; i++) {
      l.push_back(NewNode(2, 2));
      // Bytes 0 to 3 of a block are its width and height, so index 4 is the first pixel.
      l.back().Iconpeker[4] = i;
    }
    return l;
  };
  auto number = [](ListeNode p) { return static_cast<int>(p->Iconpeker[4]); };
  // A target outside 0 to 4 is cut to the nearer end: 3 - 10 = -7 gives 0, and 0 + 10 gives 4.
  const struct {
    int16_t from;
    int by, to;
  } steps[] = {{0, 1, 1}, {0, 10, 4}, {4, 1, 4}, {3, -1, 2}, {3, -10, 0}, {0, -1, 0}, {2, 0, 2}};
  for (const auto& c : steps) {
    ObjectList l = five();
    ListeNode at = std::next(l.begin(), c.from);
    int16_t index = c.from;
    // Step moves the iterator and the index together. Both are checked below, since either could
    // be cut at the end without the other.
    Step(at, index, c.by, 4);
    EXPECT_EQ(index, c.to) << c.from << " by " << c.by;
    EXPECT_EQ(number(at), c.to) << c.from << " by " << c.by;
  }
  // The object before the erased one becomes current; only erasing the first, which has none
  // before it, passes to the one after.
  const struct {
    int16_t at, current;  // the object erased, and the one current after it, as numbered before
  } erases[] = {{0, 1}, {2, 1}, {4, 3}};
  for (const auto& c : erases) {
    ObjectList l = five();
    int16_t index = c.at;
    ListeNode current = Erase(l, std::next(l.begin(), c.at), index);
    EXPECT_EQ(l.size(), 4u);
    EXPECT_EQ(number(current), c.current) << c.at;
    // A predecessor keeps its index, so erasing 4 leaves 3. When object 0 goes, object 1 slides
    // down to index 0 although its pixel still says 1.
    EXPECT_EQ(index, c.current < c.at ? c.current : 0) << c.at;
  }
  // The whole block is zero, header included, so NewNode leaves the width and height unwritten.
  // The 30 bytes are 24 pixels, 4 of header and 2 after the pixels.
  EXPECT_EQ(NewNode(6, 4).Iconpeker, ImageBlock(6 * 4 + 6, 0));
  EXPECT_EQ(NewNode(6, 4).Size, 30);
}

TEST(List, NewObjectsAreBlackOfTheCurrentSize) {
  BlackAt8 e;
  Kyvo& k = e.k;
  ASSERT_EQ(k.Black, 8);
  auto blank = [&](const Pekerliste& n) {
    EXPECT_EQ(n.Size, 8 * 32 + 6);
    EXPECT_EQ(BlockWidth(n.Iconpeker), 8u);
    EXPECT_EQ(BlockHeight(n.Iconpeker), 32u);
    // Skips the 4 header bytes and the 2 at the end: of 262 bytes, indices 4 to 259 are the 256
    // pixels.
    for (size_t i = 4; i + 2 < n.Size; i++) ASSERT_EQ(n.Iconpeker[i], 8) << i;
  };
  ASSERT_EQ(k.ObjectCount(), 1);
  blank(k.Liste.front());
  // Paints over the first object so that its 50 in the list below proves the step stored it, and
  // that neither new object took over its pixels.
  e.PaintBox(50);
  ASSERT_TRUE(e.Do("key y", [&] { k.StepForward(1); }));
  ASSERT_TRUE(e.Do("key y", [&] { k.InsertIcon(); }));
  EXPECT_EQ(k.ObjectCount(), 3);
  EXPECT_EQ(k.LastIcon, 2);
  EXPECT_EQ(e.Colours(), (std::vector<int>{50, 8, 8}));
  blank(*std::next(k.Liste.begin()));
  blank(*k.Current);
}

// Stands after the test that calls the function Step, because from here on the plain name in this
// namespace means this struct. The field by is a positive distance; forward gives the direction.
struct Step {
  int n, at;
  bool forward;
  int16_t by;
  int to;
};

TEST(List, SteppingStopsAtTheEndsAndShowsEachObject) {
  // Forward by 10 from object 3 of 5 stops at 4 and adds nothing. No case goes forward from the
  // last object, since that asks whether to append.
  const Step cases[] = {{5, 3, false, 10, 0}, {5, 3, true, 10, 4}, {30, 0, true, 10, 10},
                        {5, 2, true, 1, 3},   {5, 2, false, 1, 1}, {5, 0, false, 10, 0}};
  for (const Step& c : cases) {
    Editing e;
    Kyvo& k = e.k;
    e.Objects(c.n, c.at);
    // Stepping never asks: a question would wait through the script and end it.
    ASSERT_TRUE(e.Do("", [&] { c.forward ? k.StepForward(c.by) : k.StepBack(c.by); }));
    EXPECT_EQ(k.CurrentIcon, c.to) << c.n << " " << c.at << " " << c.by;
    EXPECT_EQ(e.Index(), c.to);
    EXPECT_EQ(k.ObjectCount(), c.n);
    // Objects gives object i the colour 10 + i, so one pixel tells which object is on the screen.
    // It is looked for both in the image box and near the far corner of the area ending at xe, ye.
    EXPECT_EQ(e.Px(k.sxs, k.sys), 10 + c.to);
    EXPECT_EQ(e.Px(k.xe - 2, k.ye - 2), 10 + c.to);
  }
}

TEST(List, StepForwardAtTheLastAppendsOneAndKeepsTheEdits) {
  Editing e;
  Kyvo& k = e.k;
  e.Objects(2, 1);
  e.PaintBox(77);
  // From the last object the distance no longer counts: a step of 10 adds a single object, and the
  // index goes from 1 to 2. The 77 must be stored in object 1 before the new one is shown.
  ASSERT_TRUE(e.Do("key y", [&] { k.StepForward(10); }));
  EXPECT_EQ(e.Colours(), (std::vector<int>{10, 77, k.Black}));
  EXPECT_EQ(k.CurrentIcon, 2);
  EXPECT_EQ(k.LastIcon, 2);
  EXPECT_EQ(e.Index(), 2);
  EXPECT_EQ(e.Px(k.sxs, k.sys), k.Black);
}

TEST(List, InsertBeforeTheFirstBecomesTheStart) {
  Editing e;
  Kyvo& k = e.k;
  e.Objects(3, 0);
  e.PaintBox(77);
  ASSERT_TRUE(e.Do("key y", [&] { k.InsertIcon(); }));
  EXPECT_EQ(e.Colours(), (std::vector<int>{k.Black, 77, 11, 12}));
  EXPECT_TRUE(k.Current == k.ListeStart());
  EXPECT_EQ(k.CurrentIcon, 0);
  EXPECT_EQ(k.LastIcon, 3);
  // In the middle the new object takes the index of the one it goes before.
  ASSERT_TRUE(e.Do("", [&] { k.StepForward(2); }));
  ASSERT_TRUE(e.Do("key y", [&] { k.InsertIcon(); }));
  EXPECT_EQ(e.Colours(), (std::vector<int>{k.Black, 77, k.Black, 11, 12}));
  EXPECT_EQ(k.CurrentIcon, 2);
  EXPECT_EQ(e.Index(), 2);
}

TEST(List, DeleteMakesANeighbourCurrent) {
  struct Case {
    int at;
    std::vector<int> left;
    int now, colour;
  };
  // Deleting index 1 or 2 makes the object before it current, with its index unchanged; deleting
  // index 0 leaves the next one, now numbered 0.
  const Case cases[] = {{0, {11, 12}, 0, 11}, {1, {10, 12}, 0, 10}, {2, {10, 11}, 1, 11}};
  for (const Case& c : cases) {
    Editing e;
    Kyvo& k = e.k;
    e.Objects(3, c.at);
    ASSERT_TRUE(e.Do("key y", [&] { k.DeleteIcon(); }));
    EXPECT_EQ(e.Colours(), c.left) << c.at;
    EXPECT_EQ(k.CurrentIcon, c.now);
    EXPECT_EQ(e.Index(), c.now);
    EXPECT_EQ(k.LastIcon, 1);
    EXPECT_EQ(e.Px(k.sxs, k.sys), c.colour);
  }
  Editing e;  // the only object is not offered for deletion
  e.Objects(1);
  EXPECT_TRUE(e.Do("", [&] { e.k.DeleteIcon(); }));
  EXPECT_EQ(e.k.ObjectCount(), 1);
}

TEST(List, ObjectsOfDifferentSizesEachAtTheirOwnSize) {
  Editing e;
  Kyvo& k = e.k;
  e.Objects({{16, 16}, {32, 8}});
  ASSERT_TRUE(e.Do("", [&] { k.StepForward(1); }));
  EXPECT_EQ(k.BoxWidth, 32);
  EXPECT_EQ(k.BoxHeight, 8);
  // The box is centred on x 560 and y 60: 32 wide gives 560 - 16 = 544 to 575, and 8 high gives 56
  // to 63. The 16 wide object below therefore starts at 560 - 8 = 552.
  EXPECT_EQ((std::array{k.sxs, k.sys, k.sxe, k.sye}), (std::array<uint16_t, 4>{544, 56, 575, 63}));
  EXPECT_EQ(k.Res, 10);
  EXPECT_EQ(e.Px(k.sxe, k.sye), 11);
  EXPECT_EQ(e.Px(k.xe - 2, k.ye - 2), 11);
  EXPECT_EQ(e.Px(k.sxe + 1, k.sye), k.Black);  // the ring around the narrower box
  ASSERT_TRUE(e.Do("", [&] { k.StepBack(1); }));
  EXPECT_EQ(k.BoxWidth, 16);
  EXPECT_EQ(k.sxs, 552);
  // Going back to the 16 x 16 object changes BoxWidth but must not touch the stored header or size
  // of the other one.
  EXPECT_EQ(BlockWidth(k.Liste.back().Iconpeker), 32u);
  EXPECT_EQ(k.Liste.back().Size, 32 * 8 + 6);
}

TEST(List, RefusedQuestionsChangeNothing) {
  for (int which = 0; which < 3; which++) {
    Editing e;
    Kyvo& k = e.k;
    // The last object has to be current, otherwise StepForward would simply move on without
    // asking.
    e.Objects(3, 2);
    ASSERT_TRUE(e.Do("key n", [&] {
      which == 0 ? k.StepForward(1) : which == 1 ? k.InsertIcon() : k.DeleteIcon();
    }));
    EXPECT_EQ(e.s.m.KeysQueued(), 0u) << which;  // the question was asked and answered
    EXPECT_EQ(e.Colours(), (std::vector<int>{10, 11, 12})) << which;
    EXPECT_EQ(k.CurrentIcon, 2);
    EXPECT_EQ(k.LastIcon, 2);
    EXPECT_EQ(e.Px(k.sxs, k.sys), 12);
  }
}

// The list holds at most 256 objects: adding more is refused with a message, nothing changes.
TEST(List, NoMoreThan256Objects) {
  Editing e;
  Kyvo& k = e.k;
  // Current is the last of 256, so StepForward reaches its appending branch and is refused there.
  e.Objects(256, 255);
  const ImageBlock last = k.Current->Iconpeker;
  auto box = [&] {
    ImageBlock b;
    k.GetImage(k.sxs, k.sys, k.sxe, k.sye, b);
    return b;
  };
  const ImageBlock shown = box();
  for (int which = 0; which < 2; which++) {
    ASSERT_TRUE(e.Do("key Enter", [&] { which ? k.InsertIcon() : k.StepForward(1); })) << which;
    EXPECT_EQ(e.s.m.KeysQueued(), 0u);  // the message box took the Enter
    EXPECT_EQ(k.ObjectCount(), 256);
    EXPECT_EQ(k.LastIcon, 255);
    EXPECT_EQ(k.CurrentIcon, 255);
    EXPECT_EQ(k.Current->Iconpeker, last);
    EXPECT_EQ(box(), shown);
  }
  // Called directly as well, because the limit must hold in NewIcon itself and not just in the
  // commands that ask first.
  k.NewIcon();
  EXPECT_EQ(k.ObjectCount(), 256);
}

// Keys work wherever the pointer is. Resting on the image box, its pixels must never enter an
// object, nor may the box under it be painted back over the object shown next.
TEST(List, CommandsWithThePointerOnTheBoxKeepEveryObject) {
  auto object = [](int i) {
    // Shifting the pattern by 3 columns per object makes each picture different, so pixels from a
    // neighbour show up. The same formula fills the boxes below.
    return test::Drawn(16, 16, [i](int c, int r) { return test::Pattern(c + 3 * i, r); });
  };
  const test::Picture blank(16 * 16, 0);  // Black is entry 0 here
  // The field at is the object current before the command, and want is the complete list expected
  // after it, in order.
  const struct {
    const char* name;
    int at;
    std::function<void(Editing&)> command;
    std::vector<test::Picture> want;
  } cases[] = {
      {"step forward",
       0,
       [](Editing& e) { e.k.StepForward(1); },
       {object(0), object(1), object(2)}},
      {"step back", 2, [](Editing& e) { e.k.StepBack(10); }, {object(0), object(1), object(2)}},
      {"delete",
       1,
       [](Editing& e) { ASSERT_TRUE(e.Do("key y", [&] { e.k.DeleteIcon(); })); },
       {object(0), object(2)}},
      {"insert",
       1,
       [](Editing& e) { ASSERT_TRUE(e.Do("key y", [&] { e.k.InsertIcon(); })); },
       {object(0), blank, object(1), object(2)}},
      {"new at the end",
       2,
       [](Editing& e) { ASSERT_TRUE(e.Do("key y", [&] { e.k.StepForward(1); })); },
       {object(0), object(1), object(2), blank}},
      {"delete all",
       1,
       [](Editing& e) { ASSERT_TRUE(e.Do("key y", [&] { e.k.RightCommand(21); })); },
       {blank}},
  };
  for (const auto& t : cases) {
    Editing e;
    Kyvo& k = e.k;
    ASSERT_EQ(k.Black, 0);
    k.Res = 5;
    e.Objects(3, 0);
    for (int i = 0; i < 3; i++) {
      k.Current = std::next(k.Liste.begin(), i);
      k.ShowIcon(k.Current);
      test::SetBox(k, [i](int c, int r) { return test::Pattern(c + 3 * i, r); });
    }
    k.Current = std::next(k.Liste.begin(), t.at);
    // The loop above moved Current by hand and left the index alone, so iterator and index are
    // brought back into step before the command uses them.
    k.CurrentIcon = static_cast<int16_t>(t.at);
    // The pointer is hidden while the object is drawn and is shown only once it has been moved
    // onto the box, so what it covers is this object's own picture.
    k.Gjempeker();
    k.ShowIcon(k.Current);
    e.s.m.mouse.MoveToPixel(k.sxs + 2, k.sys + 2);
    k.Vispeker(k.White);
    t.command(e);
    // Reads the box back while the pointer may still rest on it, the moment when pointer pixels
    // could get into the object.
    k.SaveCurrent(k.Current);
    // Stops here on a wrong count, since the loop below uses i as an index into want.
    ASSERT_EQ(k.Liste.size(), t.want.size()) << t.name;
    size_t i = 0;
    for (const Pekerliste& n : k.Liste) {
      const test::Picture got = test::Pixels(n.Iconpeker);
      EXPECT_EQ(got, t.want[i]) << t.name << ", object " << i << ": "
                                << test::FirstDifference(got, t.want[i], 16);
      i++;
    }
    // Hidden first so that the screen is compared with the object without the pointer's pixels.
    k.Gjempeker();
    EXPECT_TRUE(test::ViewShowsObject(k)) << t.name;
  }
}

}  // namespace
}  // namespace kyvo
