// The machines that a person drives with a real mouse and keyboard (the window and the page): the
// program's reads served from the key queue and the pointer queue, its screen writes shown once
// they settle, and a busy-polling program put to sleep in its input reads until the next event or
// its next timed moment. Each machine brings its screen, clock, events and ways of sleeping.
#pragma once
#include <cstdint>
#include <deque>

#include "machine/live/pacing.h"
#include "machine/live/pointerqueue.h"
#include "machine/machine.h"

namespace kyvo {

class PolledMachine : public Machine {
 public:
  bool MousePresent() override { return true; }
  uint16_t MouseX() override;
  uint16_t MouseY() override;
  uint16_t MouseButtons() override;
  void MouseSetXRange(uint16_t a, uint16_t b) override;
  void MouseSetYRange(uint16_t a, uint16_t b) override;
  void MouseSetSpeed(uint16_t xs, uint16_t ys) override;
  bool KeyPressed() override;
  uint8_t ReadKey() override;
  uint32_t Ticks() override { return Now(); }
  void WakeBy(uint32_t ticks) override;
  void Delay(uint32_t ms) override;

 protected:
  // --- what each machine does its own way ---
  virtual uint32_t Now() const = 0;        // milliseconds
  virtual bool ScreenOpen() const = 0;     // between OpenVideo and CloseVideo
  virtual bool HandOnScreen() const = 0;   // the PC's pointer is over the screen
  virtual uint8_t KeyWithoutScreen() = 0;  // ReadKey before the screen opens
  virtual bool Pending() const = 0;        // the screen shown differs from what it should be
  virtual void Present() = 0;
  // At each input read, first (the page's requests); at each read and each step of a delay,
  // once the writes are taken (the window's events, fetched; the page's come in its waits).
  virtual void BeforeRead(uint32_t /*now*/) {}
  virtual void Pump(uint32_t /*now*/) {}
  // Until an input event, or ms milliseconds (ms < 0: no limit); idle, the screen shown is the
  // program's whole answer to its input.
  virtual void SleepForInput(int ms, bool idle) = 0;
  virtual void Pause(uint32_t ms) = 0;  // a delay's sleep, which no event ends
  // A poll that does not sleep; gives the clock.
  virtual uint32_t Working(uint32_t now) { return now; }

  void PresentIfDue(uint32_t now, bool settled) {
    if (Pending() && settled && frame.UntilFrame(now) == 0) Present();
  }

  std::deque<uint8_t> keys;
  PointerQueue pointer{mouse};  // the hand's states, queued as they came
  FramePacing frame;
  bool news = false;  // an event changed what the program reads

 private:
  uint32_t Service(Poll poll);  // gives the clock it read
  void Sleep(bool readingMouse);
  void Read(PointerQueue::Reading r);
  void Follow() {
    if (HandOnScreen()) pointer.Follow();
  }

  int freePolls = 0;  // polls left before one that brings nothing new may sleep
  bool wakeSet = false;
  uint32_t wakeAt = 0;  // the program's next timed moment
};

}  // namespace kyvo
