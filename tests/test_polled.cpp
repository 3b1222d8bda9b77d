// The input reads of the window and the page on a clock of the test's own: when a polling
// program is put to sleep and for how long, when its screen writes are shown, and what a key
// read and a delay do.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/live/polled.h"

namespace kyvo {
namespace {

class FakeMachine : public PolledMachine {
 public:
  uint32_t clock = 1000;
  bool open = true;
  std::vector<int> sleeps;     // the timeout of each sleep for input
  bool lastSleepIdle = false;  // what the last one was told
  std::function<void()> duringSleep;
  std::vector<uint32_t> pauses, shown;  // a delay's sleeps; when the screen was shown

  bool OpenVideo() override { return true; }
  void CloseVideo() override {}
  void ConsoleLine(const std::string&) override {}
  uint32_t MaxAvail() override { return 0; }

  void Type(uint8_t k) {
    keys.push_back(k);
    news = true;
  }
  void Write() {
    screen[0]++;
    dirty = true;
  }
  void Press(int x, int y) { news |= pointer.Buttons(x, y, 1); }
  void Move(int x, int y) { news |= pointer.Move(x, y); }
  // One pass of the pixel tool's loop: the buttons, the position, the cell drawn.
  void PaintingPass() {
    MouseButtons();
    MouseX();
    MouseY();
    Write();
  }
  // Polls a key until one of them sleeps; how many did not.
  int PollsBeforeSleep() {
    const size_t slept = sleeps.size();
    int polls = 0;
    while (KeyPressed(), sleeps.size() == slept) polls++;
    return polls;
  }

 private:
  uint32_t Now() const override { return clock; }
  bool ScreenOpen() const override { return open; }
  bool HandOnScreen() const override { return true; }
  uint8_t KeyWithoutScreen() override { return '3'; }
  bool Pending() const override { return frame.unpresented; }
  void Present() override {
    dirty = frame.unpresented = false;
    frame.lastPresent = clock;
    shown.push_back(clock);
  }
  void SleepForInput(int ms, bool idle) override {
    sleeps.push_back(ms);
    lastSleepIdle = idle;
    if (ms > 0) clock += static_cast<uint32_t>(ms);
    if (duringSleep) duringSleep();
  }
  void Pause(uint32_t ms) override {
    pauses.push_back(ms);
    clock += ms;
  }
};

TEST(PolledMachine, ALoopGetsItsPassesThenSleepsUntilTheNextEvent) {
  FakeMachine m;
  m.Type('a');
  EXPECT_EQ(m.PollsBeforeSleep(), PassPolls);
  EXPECT_EQ(m.sleeps, std::vector<int>{-1});  // nothing timed: only an event wakes it
  EXPECT_TRUE(m.lastSleepIdle);
  EXPECT_EQ(m.PollsBeforeSleep(), PassPolls);  // after a sleep, passes again
  // A program still writing its screen is not put to sleep, whatever its passes.
  for (int i = 0; i < 3 * PassPolls; i++) {
    m.Write();
    m.KeyPressed();
  }
  EXPECT_EQ(m.sleeps.size(), 2u);
}

TEST(PolledMachine, ASleepEndsByTheProgramsMomentOrTheFrameWaitingToBeShown) {
  FakeMachine m;
  m.WakeBy(m.clock + 50);
  m.PollsBeforeSleep();
  EXPECT_EQ(m.sleeps.back(), 50);
  // A change while the last frame is 2 ms old waits for the next one, and the sleep with it.
  m.Write();
  m.KeyPressed();
  m.KeyPressed();
  m.KeyPressed();
  ASSERT_EQ(m.shown.size(), 1u);  // settled, and the frame was free
  m.clock += 2;
  m.Write();
  m.PollsBeforeSleep();
  EXPECT_EQ(m.sleeps.back(), 14);
  EXPECT_FALSE(m.lastSleepIdle);
  EXPECT_EQ(m.shown.back(), m.shown.front() + 16);
  // A moment already past: the poll that would sleep goes on at once, with passes of its own,
  // and the hint is used up.
  m.WakeBy(m.clock - 1);
  EXPECT_EQ(m.PollsBeforeSleep(), 2 * PassPolls + 1);
  EXPECT_EQ(m.sleeps.back(), -1);
}

TEST(PolledMachine, AKeyReadWaitsForTheKeyAndShowsTheScreenFirst) {
  FakeMachine m;
  m.Write();
  m.duringSleep = [&] { m.Type(27); };
  EXPECT_EQ(m.ReadKey(), 27);
  EXPECT_EQ(m.shown, std::vector<uint32_t>{1000});  // shown before it slept, unsettled or not
  EXPECT_EQ(m.sleeps, std::vector<int>{-1});
  m.duringSleep = nullptr;
  EXPECT_EQ(m.PollsBeforeSleep(), PassPolls);  // the key is news to the program
  // So is a key typed ahead, read by a program that used up its passes drawing.
  m.Type(13);
  for (int i = 0; i <= PassPolls; i++) {
    m.Write();
    m.KeyPressed();
  }
  EXPECT_EQ(m.ReadKey(), 13);
  EXPECT_EQ(m.PollsBeforeSleep(), PassPolls);
}

TEST(PolledMachine, ADelayShowsTheScreenAtEachFrameItSpans) {
  FakeMachine m;
  m.Write();
  m.Delay(4);  // shown at once, unsettled or not
  m.Write();
  m.Delay(40);  // the frame is 4 ms old: shown once it is free
  EXPECT_EQ(m.shown, (std::vector<uint32_t>{1000, 1016}));
  EXPECT_EQ(m.pauses, (std::vector<uint32_t>{4, 12, 28}));
  EXPECT_EQ(m.clock, 1044u);
  EXPECT_TRUE(m.sleeps.empty());               // no event ends a delay
  EXPECT_EQ(m.PollsBeforeSleep(), PassPolls);  // and the loop gets its passes after it
}

// A jump with the button held: the loop paints every pixel on the way before the frame is shown,
// so the frame shows where the hand is; a way that takes longer than a frame still lets one out.
TEST(PolledMachine, AFrameWaitsUntilTheProgramHasCaughtUpWithTheHand) {
  FakeMachine m;
  m.Press(100, 100);
  m.PaintingPass();
  m.clock++;  // a press has its millisecond to itself
  m.Move(130, 100);
  while (m.mouse.PixelX() != 130) {
    m.PaintingPass();
    ASSERT_TRUE(m.shown.empty()) << "shown on the way, at x " << m.mouse.PixelX();
  }
  m.PaintingPass();
  EXPECT_EQ(m.shown, std::vector<uint32_t>{m.clock});
  m.clock += 20;  // the frame is free again
  const uint32_t start = m.clock;
  m.Move(330, 100);
  for (int i = 0; i < 20; i++, m.clock++) m.PaintingPass();  // a millisecond a pixel
  EXPECT_LT(m.mouse.PixelX(), 330);                          // still on the way
  ASSERT_EQ(m.shown.size(), 2u);
  EXPECT_LE(m.shown[1] - start, 17u);  // a frame after its first pixel was drawn
}

TEST(PolledMachine, BeforeTheScreenOpensNothingIsPolled) {
  FakeMachine m;
  m.open = false;
  m.Type('x');
  EXPECT_FALSE(m.KeyPressed());
  EXPECT_EQ(m.ReadKey(), '3');
  EXPECT_EQ(m.MouseX(), m.mouse.x);
  m.Delay(25);
  EXPECT_EQ(m.pauses, std::vector<uint32_t>{25});
  EXPECT_TRUE(m.sleeps.empty());
  EXPECT_TRUE(m.shown.empty());
}

}  // namespace
}  // namespace kyvo
