// The animation preview: A plays the objects in the tile preview until a key or a click.
#include <gtest/gtest.h>

#include "picture.h"
#include "screen_read.h"

namespace kyvo {
namespace {

using test::Editing;

struct Preview : Editing {
  Preview() {
    // 16 x 16 of colour 10, 8 x 8 of 11, 32 x 16 of 12; the pointer away from the preview.
    Objects({{16, 16}, {8, 8}, {32, 16}}, 1);
    s.m.mouse.MoveToPixel(300, 300);
    k.Vispeker(k.White);
  }
  void Run(const std::string& script) {
    EXPECT_FALSE(Do("wait\n" + script, [&] { k.Editor(); }));
  }
  std::vector<uint8_t> Dump(const std::string& name) const { return s.dir.Read(name); }
  // Which object the dumped preview shows: the one whose colour fills a rectangle of its size
  // centred in the preview, with the preview's face around it; -1 for anything else.
  int Frame(const std::string& name) const {
    const std::vector<uint8_t> screen = test::ReadDump(s.dir.File(name));
    const int sizes[3][2] = {{16, 16}, {8, 8}, {32, 16}};
    for (int f = 0; f < 3; f++) {
      const int x1 = 500 + (128 - sizes[f][0]) / 2, y1 = 100 + (128 - sizes[f][1]) / 2;
      bool all = true;
      for (int y = 100; y < 228 && all; y++)
        for (int x = 500; x < 628 && all; x++) {
          const bool inside = x >= x1 && x < x1 + sizes[f][0] && y >= y1 && y < y1 + sizes[f][1];
          all = screen[y * ScreenW + x] == (inside ? 10 + f : k.medium);
        }
      if (all) return f;
    }
    return -1;
  }
};

// From the first object to the last and again, 10 a second; + and - change the speed while
// it plays.
TEST(Preview, PlaysTheObjectsCentredTenASecond) {
  Preview p;
  p.Run(
      "dump before\nkey a\nwait\ndump 0\nsleep 99\nwait\ndump 0b\nsleep 1\nwait\ndump 1\n"
      "sleep 100\nwait\ndump 2\nsleep 100\nwait\ndump 3\n"
      "key +\nsleep 89\nwait\ndump 3b\nsleep 1\nwait\ndump 4\n"
      "key -\nkey -\nsleep 110\nwait\ndump 4b\nsleep 1\nwait\ndump 5\nwait 20");
  const struct {
    const char* dump;
    int frame;
  } frames[] = {{"0", 0},  {"0b", 0}, {"1", 1},  {"2", 2}, {"3", 0},
                {"3b", 0}, {"4", 1},  {"4b", 1}, {"5", 2}};
  for (const auto& f : frames) EXPECT_EQ(p.Frame(f.dump), f.frame) << f.dump;
  EXPECT_EQ(p.k.AnimFps, 9);
  EXPECT_EQ(test::ReadText(p.s.m, 524, 231, 10, p.k.Black), "9 frames/s");
  EXPECT_EQ(p.Index(), 1);
}

// Any other key or a click stops it; the key or click does nothing else, and the screen is as
// it was. The speed stays for the next time.
TEST(Preview, AKeyOrAClickStopsItAndPutsTheScreenBack) {
  for (const char* stop : {"key g", "key Esc", "key Left", "click 55 305\nmove 300 300"}) {
    Preview p;
    p.k.AnimFps = 20;
    p.Run(std::string("dump before\nkey A\nsleep 120\nwait\n") + stop +
          "\nwait\ndump after\n"
          "key a\nwait\nsleep 50\nwait\ndump again\nwait 20");
    EXPECT_EQ(p.Dump("after"), p.Dump("before")) << stop;
    EXPECT_FALSE(p.k.Grid) << stop;
    EXPECT_EQ(p.k.Res, 10) << stop;
    EXPECT_EQ(p.Frame("again"), 1) << stop;
  }
}

}  // namespace
}  // namespace kyvo
