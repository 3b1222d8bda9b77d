// The graphics surface: clipping, blocks, text.
#include <gtest/gtest.h>

#include "gfx/graph.h"
#include "machine/script/script_machine.h"

namespace kyvo {
namespace {

TEST(Surface, NothingOutsideTheScreenIsDrawnOrRead) {
  ScriptMachine m;
  Graph g(m);
  g.SetFillStyle(1, 7);
  g.Bar(-5, -5, 2, 2);
  g.Bar(637, 477, 700, 600);
  EXPECT_EQ(g.GetPixel(0, 0), 7);
  EXPECT_EQ(g.GetPixel(639, 479), 7);
  EXPECT_EQ(g.GetPixel(-1, 0), 0);
  EXPECT_EQ(g.GetPixel(640, 479), 0);
  ImageBlock b;
  g.GetImage(636, 476, 644, 484, b);  // 9 x 9, partly off-screen
  ASSERT_EQ(b.size(), 9u * 9 + 6);
  EXPECT_EQ(b[4 + 3 * 9 + 3], 7);  // (639, 479)
  EXPECT_EQ(b[4 + 8 * 9 + 8], 0);  // off-screen reads 0
  g.PutImage(-4, -4, b);           // clipped at the top-left edge
  EXPECT_EQ(g.GetPixel(0, 0), 0);  // block pixel (4, 4) = screen (640, 480) off-screen = 0
}

}  // namespace
}  // namespace kyvo
