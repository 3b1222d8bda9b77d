// The mouse of the window and the page: the hand's states queued, and the program's reads
// taking them one at a time by the reading rules, through every pixel on the way while a button
// is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "machine/live/pacing.h"
#include "machine/live/pointerqueue.h"
#include "machine/script/script_machine.h"

namespace kyvo {
namespace {

using Reading = PointerQueue::Reading;

// The driver as the main screen sets it: four units a column, the pixel under the hand exact.
MouseDriver MainScreenMouse() {
  MouseDriver mouse;
  mouse.SetXRange(4, 2524);
  mouse.SetYRange(1, 478);
  mouse.SetSpeed(5, 10);
  return mouse;
}

struct Seen {
  uint16_t buttons;
  int x, y;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.buttons << ", " << s.x << ", " << s.y << "}";
}

// One pass of a painting loop at `now`: the buttons, then the column and the row.
Seen Pass(PointerQueue& q, MouseDriver& mouse, uint32_t now) {
  q.Read(Reading::Buttons, now);
  q.Read(Reading::X, now);
  q.Read(Reading::Y, now);
  return {mouse.buttons, mouse.PixelX(), mouse.PixelY()};
}

TEST(PointerQueue, APaintingLoopGetsEveryPositionInTurn) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  EXPECT_TRUE(q.Buttons(10, 20, 1));
  EXPECT_TRUE(q.Move(11, 20));
  EXPECT_FALSE(q.Move(11, 20));  // the same pixel: nothing new
  EXPECT_TRUE(q.Move(12, 20));
  EXPECT_TRUE(q.Move(13, 21));
  EXPECT_TRUE(q.Buttons(13, 21, 0));
  EXPECT_EQ(q.HandButtons(), 0);
  const struct {
    uint32_t now;
    Seen seen;
  } passes[] = {
      {1000, {1, 10, 20}},  // the press
      {1000, {1, 10, 20}},  // has its millisecond to itself
      {1001, {1, 11, 20}},  // then each pass a position,
      {1001, {1, 12, 20}},  // in the same millisecond too
      {1001, {1, 13, 21}},  //
      {1001, {1, 13, 21}},  // the release waits: the press was seen only 1 ms ago
      {1040, {0, 13, 21}},  // and comes once it was seen long enough
      {1041, {0, 13, 21}},  // nothing more
  };
  for (const auto& p : passes) EXPECT_EQ(Pass(q, mouse, p.now), p.seen) << "at " << p.now;
}

TEST(PointerQueue, ARowReadAfterAColumnIsItsPair) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  q.Move(100, 50);
  q.Move(101, 51);
  q.Move(102, 52);
  std::vector<std::pair<int, int>> pairs;
  for (uint32_t now = 1000; now < 1006; now += 2) {
    q.Read(Reading::X, now);
    const int x = mouse.PixelX();
    q.Read(Reading::Y, now + 1);  // a millisecond later, yet the same state
    pairs.push_back({x, mouse.PixelY()});
  }
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{100, 50}, {101, 51}, {102, 52}}));
}

// A press at 0 and its release at `up`, the program reading the buttons at `reads` (ms).
TEST(PointerQueue, AQuickClicksReleaseWaitsUntilThePressWasSeenLongEnough) {
  struct Case {
    const char* what;
    uint32_t up;                  // the release's moment
    std::vector<uint32_t> reads;  // the program's reads
    std::vector<uint16_t> seen;   // what each read gives
  } cases[] = {
      {"released before the first read", 0, {5, 20, 34, 35, 36}, {1, 1, 1, 0, 0}},
      {"released soon after the first read", 10, {5, 20, 34, 35}, {1, 1, 1, 0}},
      {"held past the minimum", 100, {5, 50, 99, 101}, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MouseDriver mouse = MainScreenMouse();
    PointerQueue q(mouse);
    q.Buttons(10, 10, 1);
    bool released = false;
    for (size_t i = 0; i < c.reads.size(); i++) {
      if (!released && c.reads[i] >= c.up) {
        q.Buttons(10, 10, 0);
        released = true;
      }
      q.Read(Reading::Buttons, c.reads[i]);
      EXPECT_EQ(mouse.buttons, c.seen[i]) << "read at " << c.reads[i];
    }
  }
}

// A sleeping read wakes when a held release may come, and for the next move only when it reads
// the mouse (a wait for a key lets moves wait too).
TEST(PointerQueue, ASleepWakesForTheNextStateItMayTake) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  uint32_t at = 0;
  q.Buttons(10, 10, 1);
  q.Buttons(10, 10, 0);
  q.Read(Reading::X, 1000);                // takes the press
  EXPECT_FALSE(q.NextAt(1001, true, at));  // its buttons not yet read: no moment for the release
  Pass(q, mouse, 1001);
  ASSERT_TRUE(q.NextAt(1002, false, at));
  EXPECT_EQ(at, 1001 + MinPressMs);
  Pass(q, mouse, at);
  EXPECT_EQ(mouse.buttons, 0);
  q.Move(11, 10);
  q.Move(12, 10);
  q.Read(Reading::X, 1050);
  EXPECT_FALSE(q.NextAt(1050, false, at));
  ASSERT_TRUE(q.NextAt(1050, true, at));
  EXPECT_EQ(at, 1051u);
}

TEST(PointerQueue, ThePointerPutByTheProgramDropsQueuedMovesButNotTheButtons) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  q.Move(50, 50);
  q.Buttons(60, 60, 2);
  q.Move(70, 70);
  mouse.SetPos(800, 100);  // as the program sets it, column 200
  q.Put(200, 100);
  EXPECT_FALSE(q.Move(200, 100));  // the hand is where the program put it
  EXPECT_EQ(Pass(q, mouse, 1000), (Seen{2, 200, 100}));
  uint32_t at;
  EXPECT_FALSE(q.NextAt(1000, true, at));  // nothing more queued
  EXPECT_EQ(Pass(q, mouse, 1001), (Seen{2, 200, 100}));
}

TEST(PointerQueue, LettingGoReleasesWhatIsHeldAndWhatIsQueued) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  EXPECT_FALSE(q.LetGo());  // nothing held: nothing new
  q.Buttons(10, 10, 1);
  Pass(q, mouse, 1000);
  q.Buttons(11, 10, 3);
  q.Move(12, 10);
  EXPECT_TRUE(q.LetGo());
  EXPECT_EQ(mouse.buttons, 0);
  EXPECT_EQ(q.HandButtons(), 0);
  EXPECT_EQ(Pass(q, mouse, 1001), (Seen{0, 11, 10}));
  EXPECT_EQ(Pass(q, mouse, 1002), (Seen{0, 12, 10}));
}

// A program busy elsewhere while the mouse reports on: the queue stays bounded and its last
// state is where the hand is.
TEST(PointerQueue, AFloodOfMovesIsBoundedAndEndsWhereTheHandIs) {
  MouseDriver mouse = MainScreenMouse();
  PointerQueue q(mouse);
  for (int i = 0; i < 10000; i++) q.Move(1 + i % 600, 1 + i % 2);
  int taken = 0;
  for (uint32_t now = 1000; q.Read(Reading::X, now); now++) taken++;
  EXPECT_LE(taken, 4096);
  EXPECT_EQ(mouse.PixelX(), 1 + 9999 % 600);
  EXPECT_EQ(mouse.PixelY(), 2);
}

using Points = std::vector<std::pair<int, int>>;

// The positions a painting loop reads, from a press at the first reported position as the mouse
// reports the others with the button held, until it has the last: a pass a millisecond, or, as
// the pixel tool's loop reads them when a pass takes longer, the column and the row in one
// millisecond and the buttons at the pass's end in the next.
Points Stroke(const Points& reported, bool slow = false, MouseDriver mouse = MainScreenMouse()) {
  PointerQueue q(mouse);
  q.Buttons(reported[0].first, reported[0].second, 1);
  for (size_t i = 1; i < reported.size(); i++) q.Move(reported[i].first, reported[i].second);
  Points seen;
  for (uint32_t now = 1000; now < 5000 && seen.size() < 2000; now += slow ? 2 : 1) {
    if (slow) {
      q.Read(Reading::X, now);
      q.Read(Reading::Y, now);
      seen.push_back({mouse.PixelX(), mouse.PixelY()});  // where the pass paints
      q.Read(Reading::Buttons, now + 1);
    } else {
      Pass(q, mouse, now);
      seen.push_back({mouse.PixelX(), mouse.PixelY()});
    }
    if (seen.back() == reported.back()) break;
  }
  return seen;
}

// kyvo-play's drag of the same line: the positions of its move steps.
Points Dragged(const Points& reported) {
  const auto [x0, y0] = reported.front();
  const auto [x1, y1] = reported.back();
  Points moves;
  const auto steps = ParseScript("drag " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                 std::to_string(x1) + " " + std::to_string(y1));
  for (const ScriptStep& s : *steps)
    if (s.kind == ScriptStep::Move) moves.push_back({static_cast<int>(s.a), static_cast<int>(s.b)});
  return moves;
}

// The reported positions lie on the line from the first to the last, so the path through them is
// that line.
TEST(PointerQueue, WithAButtonHeldAJumpComesAPixelAtATimeAsKyvoPlaysDragOfTheLine) {
  const struct {
    const char* what;
    Points reported;
  } cases[] = {
      {"a row, three cells an event", {{244, 134}, {274, 134}, {304, 134}, {364, 134}, {394, 134}}},
      {"a slope of one half", {{244, 114}, {274, 129}, {304, 144}, {394, 189}}},
      {"steep and backwards", {{300, 300}, {290, 240}, {280, 180}}},
      {"across the object in one jump", {{244, 264}, {394, 164}}},
      {"backwards along a row", {{394, 234}, {244, 234}}},
      {"halves rounded away from zero, forwards", {{100, 100}, {101, 98}}},
      {"halves rounded away from zero, backwards", {{101, 98}, {100, 100}}},
      {"a neighbouring pixel, nothing between", {{10, 10}, {11, 11}}},
  };
  for (const auto& c : cases)
    for (bool slow : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (slow ? ", a slow loop" : ""));
      const Points seen = Stroke(c.reported, slow);
      EXPECT_EQ(seen, Dragged(c.reported));
      for (size_t i = 1; i < seen.size(); i++)
        EXPECT_LE(std::max(std::abs(seen[i].first - seen[i - 1].first),
                           std::abs(seen[i].second - seen[i - 1].second)),
                  1)
            << "step " << i;
    }
}

// In the driver's units under the speed and range the program set, a step is at most one of the
// program's pixels (x / 4, y), and the range holds every one of them.
TEST(PointerQueue, ThePixelsOnTheWayAreInTheRangeAndSpeedTheProgramSet) {
  struct Case {
    const char* what;
    uint16_t xspeed, yspeed, xmin, ymin, xmax, ymax;
  } cases[] = {
      {"the main screen", 5, 10, 4, 1, 2524, 478},
      {"the palette editor after a load", 10, 10, 660, 60, 1868, 312},
      {"a line's drag inside the view", 5, 10, 970, 111, 1576, 267},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MouseDriver mouse;
    mouse.SetSpeed(c.xspeed, c.yspeed);
    mouse.SetXRange(c.xmin, c.xmax);
    mouse.SetYRange(c.ymin, c.ymax);
    PointerQueue q(mouse);
    q.Buttons(250, 120, 1);
    q.Move(600, 20);  // out of the range
    q.Move(100, 300);
    std::vector<std::pair<int, int>> units;
    for (uint32_t now = 1000; now < 3000; now++) {
      Pass(q, mouse, now);
      units.push_back({mouse.x, mouse.y});
      if (!q.Behind()) break;
    }
    for (size_t i = 0; i < units.size(); i++) {
      EXPECT_TRUE(units[i].first >= c.xmin && units[i].first <= c.xmax) << i;
      EXPECT_TRUE(units[i].second >= c.ymin && units[i].second <= c.ymax) << i;
      if (i == 0) continue;
      EXPECT_LE(std::abs(units[i].first / 4 - units[i - 1].first / 4), 1) << i;
      EXPECT_LE(std::abs(units[i].second - units[i - 1].second), 1) << i;
    }
    MouseDriver last = mouse;
    last.MoveToPixel(100, 300);
    EXPECT_EQ(units.back(), (std::pair<int, int>{last.x, last.y}));
  }
}

// No button: the pointer goes where the hand is at once; nor does a loop that reads only the
// buttons (waiting for the release) go the way. A release away from the last position comes
// after the pixels on the way, and the program putting the pointer ends the way.
TEST(PointerQueue, OnlyAHeldButtonTakesThePixelsOnTheWayAndOnlyForAProgramReadingThem) {
  {
    MouseDriver mouse = MainScreenMouse();
    PointerQueue q(mouse);
    q.Move(10, 10);
    q.Move(40, 10);
    EXPECT_EQ(Pass(q, mouse, 1000), (Seen{0, 10, 10}));
    EXPECT_EQ(Pass(q, mouse, 1001), (Seen{0, 40, 10}));
  }
  {
    MouseDriver mouse = MainScreenMouse();
    PointerQueue q(mouse);
    q.Buttons(10, 10, 1);
    q.Move(100, 10);
    q.Buttons(100, 10, 0);
    q.Read(Reading::Buttons, 1000);
    q.Read(Reading::Buttons, 1001);
    EXPECT_EQ(mouse.PixelX(), 100);
    q.Read(Reading::Buttons, 1030);
    EXPECT_EQ(mouse.buttons, 0);
  }
  {
    MouseDriver mouse = MainScreenMouse();
    PointerQueue q(mouse);
    q.Buttons(10, 10, 1);
    q.Buttons(14, 10, 0);
    std::vector<Seen> seen;
    for (uint32_t now = 1000; now < 1040; now++) seen.push_back(Pass(q, mouse, now));
    EXPECT_EQ(seen[1], (Seen{1, 11, 10}));
    EXPECT_EQ(seen[3], (Seen{1, 13, 10}));
    EXPECT_EQ(seen[4], (Seen{1, 13, 10}));  // the release waits for the press's minimum
    EXPECT_EQ(seen.back(), (Seen{0, 14, 10}));
  }
  {
    MouseDriver mouse = MainScreenMouse();
    PointerQueue q(mouse);
    q.Buttons(10, 10, 1);
    q.Move(50, 10);
    Pass(q, mouse, 1000);
    EXPECT_EQ(Pass(q, mouse, 1001), (Seen{1, 11, 10}));
    mouse.SetPos(800, 100);
    q.Put(200, 100);
    EXPECT_EQ(Pass(q, mouse, 1002), (Seen{1, 200, 100}));
  }
}

}  // namespace
}  // namespace kyvo
