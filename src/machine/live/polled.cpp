#include "machine/live/polled.h"

#include <algorithm>

namespace kyvo {

void PolledMachine::Read(PointerQueue::Reading r) {
  const uint32_t now = Service(Poll::Mouse);
  news |= pointer.Read(r, now);
}

uint16_t PolledMachine::MouseX() {
  if (ScreenOpen()) Read(PointerQueue::Reading::X);
  return mouse.x;
}
uint16_t PolledMachine::MouseY() {
  if (ScreenOpen()) Read(PointerQueue::Reading::Y);
  return mouse.y;
}
uint16_t PolledMachine::MouseButtons() {
  if (ScreenOpen()) Read(PointerQueue::Reading::Buttons);
  return mouse.buttons;
}

void PolledMachine::MouseSetXRange(uint16_t a, uint16_t b) {
  mouse.SetXRange(a, b);
  Follow();
}
void PolledMachine::MouseSetYRange(uint16_t a, uint16_t b) {
  mouse.SetYRange(a, b);
  Follow();
}
void PolledMachine::MouseSetSpeed(uint16_t xs, uint16_t ys) {
  mouse.SetSpeed(xs, ys);
  Follow();
}

bool PolledMachine::KeyPressed() {
  if (!ScreenOpen()) return false;
  Service(Poll::Key);
  return !keys.empty();
}

uint8_t PolledMachine::ReadKey() {
  if (!ScreenOpen()) return KeyWithoutScreen();
  while (keys.empty()) Service(Poll::KeyWait);
  const uint8_t k = keys.front();
  keys.pop_front();
  freePolls = PassPolls;  // a key taken is news to the program, as an event is
  return k;
}

// A timed loop restates its next moment on every pass: the latest hint stands.
void PolledMachine::WakeBy(uint32_t ticks) {
  wakeAt = ticks;
  wakeSet = true;
}

// Every input read comes here: the program's writes are shown once it has settled, at most once
// a frame, and not while it is still taking the hand's moves (a stroke's pixels on the way to
// where the hand is), unless that has lasted a frame. After anything new the program's loop gets a
// few passes; then a poll that brings nothing new, with the screen settled, sleeps until the next
// event or the next timed moment.
uint32_t PolledMachine::Service(Poll poll) {
  const bool waitingForKey = poll == Poll::KeyWait;
  const uint32_t now = Now();
  BeforeRead(now);
  frame.TakeWrites(*this, now);
  Pump(now);
  if (news) {
    news = false;
    freePolls = PassPolls;
  }
  if (Pending()) PresentIfDue(now, waitingForKey || frame.Settled(now, pointer.Behind()));
  if (waitingForKey || (freePolls == 0 && frame.quietPolls >= 2)) {
    Sleep(poll == Poll::Mouse);
    return Now();
  }
  if (freePolls > 0) freePolls--;
  return Working(now);
}

// The timed moments are a frame waiting to be shown, a quick click's release, the next queued
// mouse state for a program reading the mouse and the program's own (WakeBy); with none of
// them, only an event ends the sleep.
void PolledMachine::Sleep(bool readingMouse) {
  const uint32_t now = Now();
  SleepTimeout timeout{now};
  if (Pending()) timeout.By(frame.lastPresent + frame.frameMs);
  uint32_t at;
  const bool pointerDue = pointer.NextAt(now, readingMouse, at);
  if (pointerDue) timeout.By(at);
  if (wakeSet) timeout.By(wakeAt);
  if (timeout.ms != 0 && !news) SleepForInput(timeout.ms, !Pending() && !pointerDue);
  if (wakeSet && static_cast<int32_t>(Now() - wakeAt) >= 0) wakeSet = false;
  news = false;
  freePolls = PassPolls;
  PresentIfDue(Now(), !pointer.Behind() || frame.Overdue(Now()));
}

// A delay is a moment the program means to be seen: the screen is shown on the way.
void PolledMachine::Delay(uint32_t ms) {
  if (!ScreenOpen()) return Pause(ms);
  const uint32_t end = Now() + ms;
  for (;;) {
    uint32_t now = Now();
    frame.TakeWrites(*this, now);
    Pump(now);
    PresentIfDue(now, true);
    now = Now();
    if (static_cast<int32_t>(end - now) <= 0) break;
    uint32_t wait = end - now;
    if (Pending()) wait = std::max<uint32_t>(1, std::min(wait, frame.UntilFrame(now)));
    Pause(wait);
  }
  freePolls = PassPolls;  // time has passed: the program's next polls see what it brought
}

}  // namespace kyvo
