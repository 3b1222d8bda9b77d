// The pacing the window and the page share: a sleep's timeout across the clock's wrap.
#include <gtest/gtest.h>

#include "machine/live/pacing.h"

namespace kyvo {
namespace {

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
