// The undo history: its steps on their own, and Ctrl+Z and Ctrl+Y in the editor.
#include <gtest/gtest.h>

#include "picture.h"

namespace kyvo {
namespace {

using test::Editing;
using test::Picture;

// A block of w x h whose pixels are f(i) for pixel i.
ImageBlock Made(uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t)>& f) {
  ImageBlock b = NewBlock(w, h);
  for (uint32_t i = 0; i < w * h; i++) b[4 + i] = f(i);
  return b;
}

// States that differ from their predecessor in one pixel, in a few scattered ones, every other
// pixel, every pixel, and in size.
std::vector<ImageBlock> States() {
  uint32_t seed = 1;
  auto noise = [&](uint32_t) {
    return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  };
  std::vector<ImageBlock> s;
  s.push_back(NewBlock(16, 16, 0));
  s.push_back(s.back());
  s.back()[4 + 37] = 9;
  s.push_back(s.back());
  for (uint32_t i : {0u, 5u, 6u, 200u, 255u}) s.back()[4 + i] ^= 0x55;
  s.push_back(
      Made(16, 16, [&](uint32_t i) { return static_cast<uint8_t>(i % 2 ? 3 : s.back()[4 + i]); }));
  s.push_back(Made(16, 16, noise));
  s.push_back(Made(8, 32, noise));
  s.push_back(Made(64, 64, noise));
  s.push_back(Made(64, 64, [](uint32_t i) { return static_cast<uint8_t>(i / 64); }));
  s.back()[4 + 4096] = 7;  // a trailing byte counts as the block's own
  return s;
}

TEST(UndoHistory, StepsBackAndForwardThroughEveryState) {
  const std::vector<ImageBlock> states = States();
  UndoHistory h;
  for (const ImageBlock& s : states) h.Record(s);
  ImageBlock now = states.back();
  for (size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(h.Back(now)) << i;
    ASSERT_EQ(now, states[i]) << i;
  }
  EXPECT_FALSE(h.Back(now));
  EXPECT_EQ(now, states[0]);
  for (size_t i = 1; i < states.size(); i++) {
    ASSERT_TRUE(h.Forward(now)) << i;
    ASSERT_EQ(now, states[i]) << i;
  }
  EXPECT_FALSE(h.Forward(now));
  EXPECT_EQ(now, states.back());
  EXPECT_EQ(h.StepsBack(), states.size() - 1);
}

// A change made after stepping back, seen when the history is next used, drops the steps
// ahead; a state equal to the last one is no step and keeps them.
TEST(UndoHistory, ANewChangeDropsTheStepsAheadAndNoChangeIsNoStep) {
  const ImageBlock a = NewBlock(8, 8, 1), b = NewBlock(8, 8, 2), c = NewBlock(8, 8, 3);
  UndoHistory h;
  h.Record(a);
  h.Record(a);
  h.Record(b);
  ImageBlock now = b;
  ASSERT_TRUE(h.Back(now));
  h.Record(now);
  EXPECT_EQ(h.StepsAhead(), 1u);
  now = c;
  EXPECT_FALSE(h.Forward(now));
  EXPECT_EQ(now, c);
  ASSERT_TRUE(h.Back(now));
  EXPECT_EQ(now, a);
  EXPECT_FALSE(h.Back(now));
}

// The newest 256 steps stay; each holds no more than the block it steps to, so 256 steps of a
// 64 x 64 object that change every pixel take 1 MiB.
TEST(UndoHistory, KeepsTheNewest256StepsWithinTheirBlocksSize) {
  UndoHistory h;
  auto state = [](int n) {
    return Made(64, 64, [n](uint32_t i) { return static_cast<uint8_t>(n * 7 + i * (n % 5 + 1)); });
  };
  for (int n = 0; n <= 300; n++) h.Record(state(n));
  EXPECT_EQ(h.StepsBack(), UndoHistory::MaxSteps);
  EXPECT_LE(h.Bytes(), (UndoHistory::MaxSteps + 1) * ImageBytes(64, 64));
  ImageBlock now = state(300);
  for (int i = 0; i < 256; i++) ASSERT_TRUE(h.Back(now));
  EXPECT_EQ(now, state(300 - 256));
  EXPECT_FALSE(h.Back(now));
}

// The editor on its main screen until the script runs out.
struct Loop : Editing {
  using Editing::Editing;
  void Run(const std::string& script) {
    EXPECT_FALSE(Do(script, [&] { k.Editor(); }));
  }
  std::string Cell(int c, int r) const {
    return std::to_string(test::CellX(k, c)) + " " + std::to_string(test::CellY(k, r));
  }
  std::string Stroke(int row) const { return "drag " + Cell(0, row) + " " + Cell(3, row) + "\n"; }
  Picture Dumped(const std::string& name) const { return test::DumpedBox(s.dir.File(name), k); }
};

// Three strokes, rows 0 to 2 of colour 9: the object after the first n of them.
Picture Rows(const Kyvo& k, int n) {
  return test::Drawn(16, 16, [&](int c, int r) { return r < n && c <= 3 ? 9 : k.Black; });
}

TEST(History, CtrlZAndCtrlYStepThroughTheStrokesAndUStaysOneStep) {
  Loop e;
  e.k.RedColor = 9;
  e.Run(e.Stroke(0) + e.Stroke(1) + e.Stroke(2) +
        "key Ctrl+Z\ndump 2\nkey Ctrl+Z\ndump 1\nkey Ctrl+Z\ndump 0\nkey Ctrl+Z\ndump none\n"
        "key Ctrl+Y\ndump y1\nkey Ctrl+Y\ndump y2\n" +
        e.Stroke(3) +
        "key Ctrl+Y\ndump new\n"  // the third stroke is gone for good
        "key u\ndump u1\nkey u\ndump u2\nkey Ctrl+Z\ndump zu\nkey Ctrl+Z\ndump zz\nwait 20");
  for (int n : {0, 1, 2}) EXPECT_EQ(e.Dumped(std::to_string(n)), Rows(e.k, n)) << n;
  EXPECT_EQ(e.Dumped("none"), Rows(e.k, 0));
  EXPECT_EQ(e.Dumped("y1"), Rows(e.k, 1));
  EXPECT_EQ(e.Dumped("y2"), Rows(e.k, 2));
  const Picture four = test::Drawn(
      16, 16, [&](int c, int r) { return c <= 3 && (r <= 1 || r == 3) ? 9 : e.k.Black; });
  EXPECT_EQ(e.Dumped("new"), four);
  // U puts back its one snapshot, taken before the fourth stroke, each time; for the history
  // that is one more change, which Ctrl+Z takes back first.
  EXPECT_EQ(e.Dumped("u1"), Rows(e.k, 2));
  EXPECT_EQ(e.Dumped("u2"), Rows(e.k, 2));
  EXPECT_EQ(e.Dumped("zu"), four);
  EXPECT_EQ(e.Dumped("zz"), Rows(e.k, 2));
  EXPECT_FALSE(e.k.Knapp[19].inne);
  EXPECT_TRUE(test::ViewShowsObject(e.k));
}

// Each object keeps its own history through the sequence; a new size is a step too.
TEST(History, EachObjectHasItsOwnStepsAndANewSizeIsOne) {
  Loop e;
  e.Objects(2, 0);  // colours 10 and 11
  e.k.RedColor = 9;
  e.Run(e.Stroke(0) + "key >\n" + e.Stroke(1) + "key <\nkey Ctrl+Z\ndump first\nkey >\n" +
        "dump second\nkey Ctrl+Z\ndump second-undone\nwait 20");
  const Picture ten(256, 10), eleven(256, 11);
  EXPECT_EQ(e.Dumped("first"), ten);
  EXPECT_EQ(e.Dumped("second-undone"), eleven);
  EXPECT_NE(e.Dumped("second"), eleven);
  EXPECT_EQ(test::Pixels(e.k.Liste.front().Iconpeker), ten);

  e.Run(
      "click 395 459\nwait\nkey y\nwait\nclick 320 100\nwait 20\n"  // NEW SIZE, 8x8
      "key Ctrl+Z\nwait 20");
  EXPECT_EQ(e.k.BoxWidth, 16);
  EXPECT_EQ(test::Box(e.k), eleven);
  EXPECT_TRUE(test::ViewShowsObject(e.k));
  e.Run("key Ctrl+Y\nwait 20");
  EXPECT_EQ(e.k.BoxWidth, 8);
  EXPECT_EQ(test::Box(e.k), Picture(64, 11));
}

// Starting anew and loading give objects without a history: Ctrl+Z after them changes nothing
// (a history kept from before would give back the first stroke).
TEST(History, DeleteAllAndLoadingClearIt) {
  const struct {
    const char* steps;
    uint8_t blank;
  } cases[] = {
      {"click 110 95 right\nwait\nkey y\nwait 20", 0},  // DELETE, right: "Delete All?"
      {"key l\nwait\nclick 250 175\nwait 20", 4},       // A.KYV, all colour 4
  };
  for (const auto& c : cases) {
    Loop e;
    test::ScopedEnv home{"HOME", e.s.dir.path.string()};
    e.s.dir.Write("A.KYV", NewBlock(16, 16, 4));
    e.k.RedColor = 9;
    e.Run(e.Stroke(0) + e.Stroke(1) + c.steps + "\nkey Ctrl+Z\nwait 20");
    EXPECT_EQ(test::Box(e.k), Picture(256, c.blank ? c.blank : e.k.Black)) << c.steps;
  }
}

}  // namespace
}  // namespace kyvo
