// The pacing the window and the page share: a quick click's release held back until the
// program has seen the press long enough, and a sleep's timeout across the clock's wrap.
#include <gtest/gtest.h>

#include "gfx/pacing.h"

namespace kyvo {
namespace {

// The buttons the program reads at each moment, after a press at 0 and a release at `up`,
// with the program reading at `reads` (ms).
TEST(QuickClick, AReleaseWaitsUntilThePressWasSeenLongEnough) {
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
    MouseDriver mouse;
    QuickClick click;
    click.Press(mouse, 1);
    bool released = false;
    for (size_t i = 0; i < c.reads.size(); i++) {
      if (!released && c.reads[i] >= c.up) {
        click.Release(mouse, 1, c.up);
        released = true;
      }
      EXPECT_EQ(click.Read(mouse, c.reads[i]), c.seen[i]) << "read at " << c.reads[i];
    }
  }
}

TEST(QuickClick, ASecondPressKeepsItsButtonAndLettingGoClearsAll) {
  MouseDriver mouse;
  QuickClick click;
  click.Press(mouse, 1);
  click.Read(mouse, 0);
  click.Release(mouse, 1, 10);  // held back
  EXPECT_TRUE(click.Waiting());
  EXPECT_EQ(click.DueAt(), MinPressMs);
  click.Press(mouse, 1);  // pressed again before it was let go: stays down
  EXPECT_EQ(click.Read(mouse, 100), 1);
  click.Press(mouse, 2);
  click.LetGoAll(mouse);
  EXPECT_EQ(click.Read(mouse, 200), 0);
  EXPECT_FALSE(click.Waiting());
}

TEST(SleepTimeout, TheNearestMomentAndNoneBeforeNow) {
  SleepTimeout t{4294967290u};  // the millisecond clock wraps after 49.7 days
  EXPECT_EQ(t.ms, -1);
  t.By(20);  // 26 ms on, past the wrap
  EXPECT_EQ(t.ms, 26);
  t.By(4294967295u);
  EXPECT_EQ(t.ms, 5);
  t.By(4294967000u);  // already past
  EXPECT_EQ(t.ms, 0);
}

}  // namespace
}  // namespace kyvo
