// The help windows of the main screen and the palette editor, through whole sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "screen_read.h"
#include "session.h"

namespace kyvo {
namespace {

using test::Session;

// The smallest rectangle holding every pixel where two screens differ.
struct Box {
  int x1 = ScreenW, y1 = ScreenH, x2 = -1, y2 = -1;
};
Box Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Box r;
  for (int y = 0; y < ScreenH; y++)
    for (int x = 0; x < ScreenW; x++)
      if (a[y * ScreenW + x] != b[y * ScreenW + x])
        r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
  return r;
}

// The window opened over the screen: centred, bevelled, its title in the groove and the first
// heading in White.
void ExpectHelpWindow(const Kyvo& k, const std::vector<uint8_t>& under,
                      const std::vector<uint8_t>& open, const std::string& title,
                      const std::string& heading, const std::string& what) {
  const Box b = Changed(under, open);
  ASSERT_LT(b.x1, b.x2) << what;
  EXPECT_LE(std::abs(b.x1 + b.x2 - (ScreenW - 1)), 1) << what;
  EXPECT_LE(std::abs(b.y1 + b.y2 - (ScreenH - 1)), 1) << what;
  EXPECT_EQ(open[b.y1 * ScreenW + b.x1], k.light) << what;
  EXPECT_EQ(open[b.y2 * ScreenW + b.x2], k.dark) << what;
  const int tx = b.x1 + (b.x2 - b.x1) / 2 - 4 * static_cast<int>(title.size());
  EXPECT_EQ(test::ReadText(open.data(), tx, b.y1 + 6, static_cast<int>(title.size()), k.White),
            title)
      << what;
  EXPECT_EQ(
      test::ReadText(open.data(), b.x1 + 12, b.y1 + 22, static_cast<int>(heading.size()), k.White),
      heading)
      << what;
}

// F1 and ? open it; any key or click closes it, is taken by it alone, and leaves the screen
// (the pointer included) as it was: a click on ZOOM IN under it zooms nothing, Esc asks
// nothing, an extended key leaves no scan code behind.
TEST(Help, OpensOnF1OrQuestionMarkAndAnyKeyOrClickPutsTheScreenBack) {
  const char* closes[] = {"key x", "key Esc", "key Left", "click 55 305\nmove 300 200",
                          "click 45 464 right\nmove 300 200"};
  for (const char* open : {"key F1", "key ?"})
    for (const char* close : closes) {
      Session s;
      const std::string what = std::string(open) + " then " + close;
      s.Run(std::string("key x\nwait\nmove 300 200\nwait\ndump before\n") + open +
            "\nwait\ndump open\n" + close + "\nwait\ndump after\n");
      ASSERT_TRUE(s.scriptEnded) << what;
      EXPECT_EQ(s.dir.Read("after"), s.dir.Read("before")) << what;
      EXPECT_EQ(s.k->Res, 10) << what;
      ExpectHelpWindow(*s.k, test::ReadDump(s.dir.File("before")),
                       test::ReadDump(s.dir.File("open")), "KYVO Help", "Keys", what);
    }
}

// The text of a window drawn over `under`, a line for each row of its inside where characters
// in one of the colours read back (a row between lines reads as unknown cells).
std::string WindowText(const std::vector<uint8_t>& under, const std::vector<uint8_t>& open,
                       std::vector<uint8_t> colours) {
  const Box b = Changed(under, open);
  std::string text;
  for (int y = b.y1 + 2; y + 8 < b.y2; y++)
    for (uint8_t c : colours) {
      const std::string line = test::ReadText(open.data(), b.x1 + 12, y, (b.x2 - b.x1 - 12) / 8, c);
      if (std::count_if(line.begin(), line.end(), ::isalpha) >= 3)
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
  return text;
}

// What a new user looked for and did not find: how the line and bar are drawn, how an object is
// added after the last one, how a picture is cut out and keeps its colours, which colour the
// export makes clear. All of it on one screen: the whole window inside it.
TEST(Help, TellsHowToDrawALineAddAnObjectCutAPictureAndWhatTheExportMakesClear) {
  Session s;
  s.Run("key x\nwait\nmove 630 470\nwait\ndump before\nkey F1\nwait\ndump open\n");
  const auto under = test::ReadDump(s.dir.File("before")),
             open = test::ReadDump(s.dir.File("open"));
  const Box b = Changed(under, open);
  EXPECT_GT(b.y1, 0);
  EXPECT_LT(b.y2, ScreenH - 1);
  EXPECT_GT(b.x1, 0);
  const std::string text = WindowText(under, open, {s.k->Black, s.k->White});
  for (const char* told : {
           " LINE  BAR  in the view, press at one end or corner, drag to the other\n",
           " >  at the last object asks \"New?\": yes adds an object after it\n",
           " Ins  insert an object before ",
           " CUT BMP  pick the picture (Esc cancels), move the frame, click to cut;\n"
           "          LOAD PAL of that picture first keeps its colours\n",
           " E  export a PNG sheet and a JSON frame list, background colour clear\n",
       })
    EXPECT_NE(text.find(told), std::string::npos) << "not told: " << told << "\nin:\n" << text;
}

// In the palette editor too; the C that closes the help does not close the editor.
TEST(Help, OpensInThePaletteEditor) {
  for (const char* open : {"key F1", "key ?"}) {
    Session s;
    s.Run(std::string("key x\nwait\nclick 55 464\nwait\nmove 300 200\nwait\ndump before\n") + open +
          "\nwait\ndump open\nkey c\nwait\ndump after\nkey c\nwait\ndump closed\n");
    ASSERT_TRUE(s.scriptEnded) << open;
    EXPECT_EQ(s.dir.Read("after"), s.dir.Read("before")) << open;
    EXPECT_NE(s.dir.Read("closed"), s.dir.Read("before")) << open;
    ExpectHelpWindow(*s.k, test::ReadDump(s.dir.File("before")), test::ReadDump(s.dir.File("open")),
                     "Palette Editor Help", "Mouse", open);
  }
}

}  // namespace
}  // namespace kyvo
