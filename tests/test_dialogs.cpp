// The size dialog with its number entry, and the yes/no box.
#include <gtest/gtest.h>

#include "screen_read.h"
#include "session.h"

namespace kyvo {
namespace {

using test::ReadDump;
using test::ReadText;
using test::Session;

// A session on the main screen, ready to run a dialog under a script.
struct Dialog {
  Session s;
  Kyvo& k = *s.k;
  Dialog() {
    EXPECT_TRUE(s.m.Load("wait 20").ok());
    s.StartEditing();
  }
  bool ChooseSize(const std::string& script) {
    return s.Do(script, [&] { k.ChooseSize(); });
  }
};

TEST(ChooseSize, KeyClickOrCustomEntryGivesTheSize) {
  const std::string custom = "click 320 300\n";
  struct Case {
    std::string script;
    int w, h, res;
  } cases[] = {
      {"key x", 16, 16, 10},
      {"click 320 100", 8, 8, 10},
      {"click 320 150", 16, 16, 10},
      {"click 320 200", 32, 32, 10},  // 11 x 32 reaches 330, but 330 div 32 is 10 again
      {"click 320 250", 64, 64, 5},
      {"click 211 131", 16, 16, 10},  // the corners of the inside of a box
      {"click 429 169", 16, 16, 10},
      {"click 210 150", 8, 8, 10},  // its frame
      {"click 320 170", 8, 8, 10},
      {"click 320 125", 8, 8, 10},                 // between the boxes
      {"click 200 150", 8, 8, 10},                 // on the panel
      {"click 100 100", 8, 8, 10},                 // outside it
      {"click 320 200 right\nkey x", 16, 16, 10},  // a right click is not taken
      {custom + "type 7\nkey Enter\ntype 9\nkey Enter", 8, 10, 10},
      {custom + "type 1\nkey Enter\ntype 1\nkey Enter", 2, 2, 10},
      {custom + "type 65\nkey Enter\ntype 99\nkey Enter", 64, 64, 5},
      {custom + "key Esc\nkey Enter", 16, 16, 10},
      {custom + "type 30\nkey Enter\ntype 30\nkey Enter", 30, 30, 11},  // 11 x 30 is 330: fits
      {custom + "type 05\nkey Enter\ntype 0\nkey Enter", 6, 16, 10},
      {custom + "type 123\nkey Enter\ntype 35\nkey Backspace\nkey Enter", 12, 4, 10},
      {custom + "key Backspace\ntype 4\nkey Backspace\nkey Backspace\ntype 64\nkey Enter\n"
                "type 2\nkey Enter",
       64, 2, 5},
  };
  for (const Case& c : cases) {
    Dialog d;
    ASSERT_TRUE(d.ChooseSize(c.script)) << c.script;
    EXPECT_EQ(d.k.BoxWidth, c.w) << c.script;
    EXPECT_EQ(d.k.BoxHeight, c.h) << c.script;
    EXPECT_EQ(d.k.Res, c.res) << c.script;
    EXPECT_EQ(d.k.textSize, 1);
    EXPECT_EQ(d.k.textH, 0);
    EXPECT_EQ(d.s.m.mouse.buttons, 0);
  }
}

TEST(ChooseSize, TheKeyIsLeftInTastAndAnExtendedKeyIsTakenWhole) {
  Dialog d;
  ASSERT_TRUE(d.ChooseSize("key q"));
  EXPECT_EQ(d.k.Tast, 'q');
  ASSERT_TRUE(d.ChooseSize("key Del"));
  EXPECT_EQ(d.k.Tast, 0);
  EXPECT_EQ(d.s.m.KeysQueued(), 0u);  // no 'S' left for the editor
}

TEST(ChooseSize, TheZoomIsLoweredToFitAndNeverRaised) {
  Dialog d;
  ASSERT_TRUE(d.ChooseSize("click 320 250"));
  EXPECT_EQ(d.k.Res, 5);
  ASSERT_TRUE(d.ChooseSize("click 320 100"));
  EXPECT_EQ(d.k.Res, 5);
  d.k.Res = 12;
  ASSERT_TRUE(d.ChooseSize("click 320 300\ntype 40\nkey Enter\ntype 2\nkey Enter"));
  EXPECT_EQ(d.k.Res, 8);  // 13 x 40 reaches 330: 330 div 40
}

TEST(ChooseSize, ReturnsOnlyOnceTheButtonIsUp) {
  Dialog d;
  ASSERT_TRUE(d.ChooseSize("move 320 150\ndown\nwait 100\nup"));
  EXPECT_EQ(d.s.m.mouse.buttons, 0);
  EXPECT_EQ(d.k.BoxWidth, 16);
}

TEST(ChooseSize, DialogAndCustomPanelOnTheScreen) {
  Dialog d;
  ASSERT_TRUE(
      d.ChooseSize("wait 5\ndump size.raw\nclick 320 300\ntype 12\nwait 5\ndump typed.raw\n"
                   "key Backspace\ntype 3\nwait 5\ndump fixed.raw\nkey Enter\nkey Enter"));
  const auto size = ReadDump("size.raw");
  const uint8_t black = d.k.Black, white = d.k.White;
  // Size-2 labels (16 x 16 cells) centred on column 320 and on their rows.
  EXPECT_EQ(ReadText(size.data(), 232, 52, 11, black, 2), "Choose Size");
  const char* labels[] = {"8x8", "16x16", "32x32", "64x64", "Custom"};
  for (int i = 0; i < 5; i++) {
    const int n = static_cast<int>(std::string(labels[i]).size());
    EXPECT_EQ(ReadText(size.data(), 320 - 8 * n, 92 + 50 * i, n, black, 2), labels[i]);
    EXPECT_EQ(size[(80 + 50 * i) * ScreenW + 210], d.k.light);  // raised boxes
  }
  EXPECT_EQ(size[30 * ScreenW + 190], d.k.light);

  const auto typed = ReadDump("typed.raw");
  EXPECT_EQ(ReadText(typed.data(), 220, 280, 6, black, 2), "Width:");
  EXPECT_EQ(ReadText(typed.data(), 220, 310, 7, black, 2), "Height:");
  EXPECT_EQ(typed[270 * ScreenW + 350], d.k.dark);  // the sunken fields
  EXPECT_EQ(typed[300 * ScreenW + 350], d.k.dark);
  EXPECT_EQ(typed[100 * ScreenW + 300], black);  // the size boxes are gone
  EXPECT_EQ(ReadText(typed.data(), 355, 274, 2, white, 2), "12");
  // Backspace wipes the 2; the 3 takes its place.
  EXPECT_EQ(ReadText(ReadDump("fixed.raw").data(), 355, 274, 3, white, 2), "13 ");
  EXPECT_EQ(d.k.BoxWidth, 14);
  EXPECT_EQ(d.k.BoxHeight, 16);
}

TEST(LesTall, TheCursorBlinksTwiceASecondAndAKeyHidesIt) {
  Dialog d;
  d.k.Gjempeker();
  d.k.SetTextStyle(0, 0, 2);
  d.k.SetFillStyle(1, d.k.Black);
  d.k.Bar(352, 272, 408, 293);
  int16_t got = -1;
  ASSERT_TRUE(
      d.s.Do("wait 3\ndump a.raw\nsleep 250\nwait 3\ndump b.raw\nsleep 250\nwait 3\ndump c.raw\n"
             "type 4\nwait 3\ndump d.raw\nsleep 500\nwait 3\ndump e.raw\nkey Enter",
             [&] { got = d.k.LesTall(355, 274); }));
  EXPECT_EQ(got, 4);
  EXPECT_EQ(d.k.Tast, 13);
  // Row 290 is the cursor's alone: the digits take rows 274..289.
  auto at = [&](const char* f, int x) { return ReadDump(f)[290 * ScreenW + x]; };
  const uint8_t on = d.k.White, off = d.k.Black;
  EXPECT_EQ(at("a.raw", 363), on);  // shown from the start
  EXPECT_EQ(at("b.raw", 363), off);
  EXPECT_EQ(at("c.raw", 363), on);
  EXPECT_EQ(at("d.raw", 363), off);  // the key erased it; it moved on by one digit
  EXPECT_EQ(at("d.raw", 380), off);
  EXPECT_EQ(at("e.raw", 380), on);
  EXPECT_EQ(at("e.raw", 363), off);
}

struct QuizCase {
  std::string script;
  bool yes;
  uint8_t tast;
};

TEST(Quizbox, OnlyYOrAClickInsideYesAnswersYes) {
  // The box at (300, 200): YES inside 306..347 x 224..239, NO from 352.
  const QuizCase cases[] = {
      {"key y", true, 'y'},
      {"key Y", true, 'Y'},
      {"key Enter", false, 13},
      {"key Esc", false, 27},
      {"key n", false, 'n'},
      {"key Del", false, 0},
      {"click 320 230", true, 'N'},
      {"click 306 224", true, 'N'},
      {"click 347 239", true, 'N'},
      {"click 305 230", false, 'N'},  // on YES's frame
      {"click 320 240", false, 'N'},
      {"click 370 230", false, 'N'},              // NO
      {"click 100 100", false, 'N'},              // outside the box
      {"click 320 230 right\nkey y", true, 'y'},  // the right button is not an answer
  };
  for (const QuizCase& c : cases) {
    Dialog d;
    bool answer = !c.yes;
    ASSERT_TRUE(d.s.Do(c.script, [&] { answer = d.k.Quizbox(300, 200, "Quit?"); })) << c.script;
    EXPECT_EQ(answer, c.yes) << c.script;
    EXPECT_EQ(d.k.Tast, c.tast) << c.script;
    EXPECT_EQ(d.s.m.KeysQueued(), 0u) << c.script;
    EXPECT_EQ(d.k.textH, 0);
  }
}

TEST(Quizbox, ThePressAndTheKeysFromBeforeTheBoxAreNotTheAnswer) {
  {
    Dialog d;
    d.s.m.mouse.MoveToPixel(320, 230);
    d.s.m.mouse.buttons = 1;  // still held over YES when the box appears
    bool answer = true;
    ASSERT_TRUE(d.s.Do("wait 50\nup\nkey Enter", [&] { answer = d.k.Quizbox(300, 200, "Quit?"); }));
    EXPECT_FALSE(answer);
  }
  {
    Dialog d;
    d.s.m.keyQueue = {'y', 'Y', 0, 'S'};  // typed ahead
    bool answer = true;
    ASSERT_TRUE(d.s.Do("key n", [&] { answer = d.k.Quizbox(300, 200, "Quit?"); }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(d.k.Tast, 'n');
  }
}

TEST(Quizbox, TheBoxAndThePressedAnswer) {
  Dialog d;
  ASSERT_TRUE(d.s.Do("wait 5\ndump box.raw\nmove 340 224\ndown\nwait 5\ndump held.raw\nup",
                     [&] { d.k.Quizbox(300, 200, "Quit?"); }));
  const auto box = ReadDump("box.raw"), held = ReadDump("held.raw");
  const uint8_t black = d.k.Black;
  auto px = [](const std::vector<uint8_t>& s, int x, int y) { return s[y * ScreenW + x]; };
  EXPECT_EQ(ReadText(box.data(), 330, 206, 5, d.k.White), "Quit?");  // centred on 350
  EXPECT_EQ(px(box, 303, 203), d.k.dark);                            // the title groove
  EXPECT_EQ(ReadText(box.data(), 315, 229, 3, black), "YES");
  EXPECT_EQ(ReadText(box.data(), 366, 229, 2, black), "NO");
  EXPECT_EQ(px(box, 305, 223), d.k.light);
  EXPECT_EQ(px(box, 352, 223), d.k.light);
  // Held on YES (the pointer right of the label): sunken, the label one pixel right and
  // down; NO stays raised.
  EXPECT_EQ(px(held, 305, 223), d.k.dark);
  EXPECT_EQ(ReadText(held.data(), 316, 230, 3, black), "YES");
  EXPECT_EQ(px(held, 352, 223), d.k.light);
}

TEST(Quizbox, ThePixelsUnderTheBoxComeBackExactly) {
  for (const auto& at : {std::pair{300, 200}, std::pair{560, 450}, std::pair{0, 0}}) {
    const int x = at.first, y = at.second;  // clang 14 cannot capture a structured binding
    for (const char* script : {"key y", "click 100 100", "click 590 470"}) {
      Dialog d;
      d.k.Gjempeker();
      for (int i = 0; i < ScreenW * ScreenH; i++)
        d.s.m.screen[i] = static_cast<uint8_t>(i * 7 + i / 640);
      const auto before = d.s.m.screen;
      d.k.Vispeker(d.k.White);
      ASSERT_TRUE(d.s.Do(
          script, [&] { d.k.Quizbox(static_cast<int16_t>(x), static_cast<int16_t>(y), "New?"); }));
      d.k.Gjempeker();
      EXPECT_EQ(d.s.m.screen, before) << x << "," << y << " " << script;
    }
  }
}

}  // namespace
}  // namespace kyvo
