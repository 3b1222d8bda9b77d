// The script machine: step parsing and the poll timing that kyvo-play promises.
#include <gtest/gtest.h>

#include "gfx/script/script_machine.h"

namespace kyvo {
namespace {

TEST(Script, ParsesStepsAndRejectsBadLines) {
  auto steps = ParseScript("# comment\n\nkey #\nkey Esc  # quit\ntype A#B\nclick 3 4 right\n");
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].keys, std::vector<uint8_t>{'#'});
  EXPECT_EQ(steps[1].keys, std::vector<uint8_t>{27});
  EXPECT_EQ(steps[2].keys, (std::vector<uint8_t>{'A', '#', 'B'}));
  EXPECT_EQ(steps[4].a, 2);  // the press of the click is the right button
  for (const char* bad : {"move 1", "move a b", "key Foo", "down middle", "hop", "wait -2", "shot"}) {
    try {
      ParseScript(std::string("wait\n") + bad + "\n");
      ADD_FAILURE() << bad;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, 2) << bad;
    }
  }
}

TEST(Script, EachStepHoldsForItsPollsThenTheNextTakesEffect) {
  ScriptMachine m("polls 3\nmove 10 20\ndown\nup\n");
  m.mouse.SetXRange(0, 2000);
  m.mouse.SetYRange(0, 2000);
  m.MouseSetSpeed(5, 10);
  std::vector<int> buttons;
  for (int i = 0; i < 9; i++) buttons.push_back(m.MouseButtons());
  EXPECT_EQ(buttons, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(m.mouse.x, 40);  // four units a column at speed 5
  EXPECT_EQ(m.mouse.y, 20);
  EXPECT_THROW(m.MouseButtons(), InputEnded);
}

TEST(Script, KeyStepsHoldUntilReadAndReadKeyMovesOnAtOnce) {
  ScriptMachine m("type ab\nwait 1000\nkey Left\nsleep 40\n");
  EXPECT_TRUE(m.KeyPressed());
  EXPECT_EQ(m.ReadKey(), 'a');
  for (int i = 0; i < 50; i++) m.MouseX();  // more polls than the default hold
  EXPECT_EQ(m.ReadKey(), 'b');
  // No key queued: the wait is cut short and the extended key arrives as 0, scan code.
  EXPECT_EQ(m.ReadKey(), 0);
  EXPECT_EQ(m.ReadKey(), 75);
  EXPECT_EQ(m.clock, 0u);
  EXPECT_THROW(m.ReadKey(), InputEnded);
  EXPECT_EQ(m.clock, 40u);
}

TEST(Script, MoveIsHeldToTheRange) {
  ScriptMachine m("move 0 0\nwait 1\nunits 9999 9999\n");
  m.MouseSetSpeed(5, 10);
  m.MouseSetXRange(4, 2524);
  m.MouseSetYRange(1, 478);
  m.MouseX();
  EXPECT_EQ(m.mouse.x, 4);
  EXPECT_EQ(m.mouse.y, 1);
  for (int i = 0; i < 21; i++) m.MouseX();
  EXPECT_EQ(m.mouse.x, 2524);
  EXPECT_EQ(m.mouse.y, 478);
}

}  // namespace
}  // namespace kyvo
