// The SDL machine: a real window on the desktop. The 640 x 480 screen is shown scaled by a
// whole factor or fitted to the window (F12), full screen with F11 or Alt+Enter, titled with
// the document; the OS pointer's positions map absolutely onto the mouse driver, each one
// read in turn, and a busy-polling program sleeps in the input reads until an event or its
// next timed moment.
#pragma once
#include <memory>

#include "machine/live/polled.h"

namespace kyvo {

class SdlMachine : public PolledMachine {
 public:
  SdlMachine();
  ~SdlMachine() override;
  bool OpenVideo() override;
  void CloseVideo() override;
  void MouseSetPos(uint16_t x, uint16_t y) override;
  void ConsoleLine(const std::string& line) override;
  void ClrScr() override;
  uint32_t MaxAvail() override;
  bool TakeCloseRequest() override;
  void DocumentChanged() override;

 private:
  uint32_t Now() const override;
  bool ScreenOpen() const override;
  bool HandOnScreen() const override;
  uint8_t KeyWithoutScreen() override;
  bool Pending() const override;
  void Present() override;
  void Pump(uint32_t now) override;
  void SleepForInput(int ms, bool idle) override;
  void Pause(uint32_t ms) override;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace kyvo
