// The script machine: step parsing and the poll timing that kyvo-play promises.
#include <gtest/gtest.h>

#include <functional>

#include "machine/script/script_machine.h"
#include "session.h"

namespace kyvo {
namespace {

TEST(Script, ParsesStepsAndRejectsBadLines) {
  auto steps = *ParseScript(
      "# comment\n\nkey #\nkey Esc  # quit\ntype A#B\nclick 3 4 right\ncode 0 72 200\n"
      "clock 4000000000\nargs /C x\n");
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].keys, std::vector<uint8_t>{'#'});
  EXPECT_EQ(steps[1].keys, std::vector<uint8_t>{27});
  EXPECT_EQ(steps[2].keys, (std::vector<uint8_t>{'A', '#', 'B'}));
  EXPECT_EQ(steps[4].a, 2);  // the press of the click is the right button
  EXPECT_EQ(steps[6].keys, (std::vector<uint8_t>{0, 72, 200}));
  EXPECT_EQ(steps[7].a, 4000000000);
  EXPECT_EQ(steps[8].words, (std::vector<std::string>{"/C", "x"}));
  for (const char* bad : {"move 1", "move a b", "key Foo", "down middle", "hop", "wait -2", "shot",
                          "buttons 8", "code", "code 256", "clock -1", "close now", "expect"}) {
    const auto parsed = ParseScript(std::string("wait\n") + bad + "\n");
    ASSERT_FALSE(parsed.ok()) << bad;
    EXPECT_EQ(parsed.error.Reason().rfind("line 2: ", 0), 0u) << parsed.error.Reason();
  }
}

// A drag is one line however long; its moves, a pixel each along the line, are made as they
// are taken, each held as a move step is.
TEST(Script, ADragMovesAPixelAStepAsItPlays) {
  struct Step {
    ScriptStep::Kind kind;
    int64_t a, b;
    bool operator==(const Step&) const = default;
  };
  auto steps = [](const std::string& script) {
    std::vector<Step> out;
    const auto steps = ParseScript(script);
    for (const ScriptStep& s : *steps) out.push_back({s.kind, s.a, s.b});
    return out;
  };
  using K = ScriptStep;
  EXPECT_EQ(steps("drag 3 4 8 2 right\n"), (std::vector<Step>{{K::Move, 3, 4},
                                                              {K::Down, 2, 0},
                                                              {K::Move, 4, 4},
                                                              {K::Move, 5, 3},
                                                              {K::Move, 6, 3},
                                                              {K::Move, 7, 2},
                                                              {K::Move, 8, 2},
                                                              {K::Up, 0, 0}}));
  EXPECT_EQ(steps("drag 5 5 5 5\nwait 1\n"),
            (std::vector<Step>{{K::Move, 5, 5}, {K::Down, 1, 0}, {K::Up, 0, 0}, {K::Wait, 1, 0}}));

  ScriptMachine m("polls 2\ndrag 10 0 13 0\n");
  m.MouseSetSpeed(20, 10);  // a unit a column
  m.MouseSetXRange(0, 100);
  std::vector<int> xs, buttons;
  for (int i = 0; i < 6; i++) {
    xs.push_back(m.MouseX());
    buttons.push_back(m.MouseButtons());
  }
  EXPECT_EQ(xs, (std::vector<int>{10, 10, 11, 12, 13, 13}));
  EXPECT_EQ(buttons, (std::vector<int>{0, 1, 1, 1, 1, 0}));
  EXPECT_THROW(m.MouseX(), InputEnded);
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

// A recording gives each read of the clock, the heap figure, the close button and the driver
// its own value: such a read takes the steps that answer it once the step before has been held.
TEST(Script, ReadsBetweenPollsTakeTheirStepsOnceTheStepBeforeIsHeld) {
  ScriptMachine m("polls 1\nmove 1 1\nclock 500\nmaxavail 7\nclose\nwait 2\nclock 900\nnovideo\n");
  EXPECT_EQ(m.Ticks(), 0u);  // the move comes first
  m.MouseX();
  EXPECT_EQ(m.Ticks(), 500u);
  EXPECT_EQ(m.MaxAvail(), 7u);
  EXPECT_TRUE(m.TakeCloseRequest());
  EXPECT_FALSE(m.TakeCloseRequest());  // taken once
  m.MouseX();
  EXPECT_EQ(m.Ticks(), 500u);  // the wait holds for one more poll
  m.MouseX();
  EXPECT_EQ(m.Ticks(), 900u);
  EXPECT_FALSE(m.OpenVideo());
  EXPECT_TRUE(m.OpenVideo());  // only the next opening fails
}

TEST(Script, ExpectNamesTheScriptLineAndTheFirstDifference) {
  test::TempDir dir;
  ScriptMachine().WriteDump(dir.File("d.dump"));  // a black screen in a black palette
  struct Case {
    std::string file;
    std::function<void(ScriptMachine&)> change;
    std::string error;  // empty: the screen matches
  } cases[] = {
      {"d.dump", [](ScriptMachine&) {}, ""},
      {"d.dump",
       [](ScriptMachine& m) {
         m.screen[ScreenW * 2] = 1;
         m.screen[ScreenW + 3] = 9;
         m.SetDacEntry(5, 1, 2, 3);
       },
       "line 2: expect d.dump: pixel (3, 1) is 9, the dump has 0"},
      {"d.dump", [](ScriptMachine& m) { m.SetDacEntry(5, 1, 2, 3); },
       "line 2: expect d.dump: palette entry 5 is (1, 2, 3), the dump has (0, 0, 0)"},
      {"none.dump", [](ScriptMachine&) {},
       "line 2: expect none.dump: cannot read " + dir.File("none.dump")},
  };
  for (const Case& c : cases) {
    ScriptMachine m("wait 1\nexpect " + c.file + "\nwait 1\n");
    m.inputDir = dir.path.string();
    c.change(m);
    m.MouseX();
    try {
      m.MouseX();
      EXPECT_EQ(c.error, "");
    } catch (const StepFailed& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    // Left when the program ends by itself, the step is still checked.
    ScriptMachine end("wait 1\nexpect " + c.file + "\n");
    end.inputDir = dir.path.string();
    c.change(end);
    if (c.error.empty())
      EXPECT_NO_THROW(end.CheckRemaining());
    else
      EXPECT_THROW(end.CheckRemaining(), StepFailed) << c.error;
  }
}

}  // namespace
}  // namespace kyvo
