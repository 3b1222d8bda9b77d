// The SDL machine: a real window on the desktop. The 640 x 480 screen is shown scaled by a
// whole factor or fitted to the window (F12), full screen with F11 or Alt+Enter, titled with
// the document; the OS pointer's positions map absolutely onto the mouse driver, each one
// read in turn, and a busy-polling program sleeps in the input reads until an event or its
// next timed moment.
#pragma once
#include <memory>

#include "gfx/machine.h"

namespace kyvo {

class SdlMachine : public Machine {
 public:
  SdlMachine();
  ~SdlMachine() override;
  bool OpenVideo() override;
  void CloseVideo() override;
  bool MousePresent() override;
  uint16_t MouseX() override;
  uint16_t MouseY() override;
  uint16_t MouseButtons() override;
  void MouseSetPos(uint16_t x, uint16_t y) override;
  void MouseSetXRange(uint16_t a, uint16_t b) override;
  void MouseSetYRange(uint16_t a, uint16_t b) override;
  void MouseSetSpeed(uint16_t xs, uint16_t ys) override;
  bool KeyPressed() override;
  uint8_t ReadKey() override;
  uint32_t Ticks() override;
  void WakeBy(uint32_t ticks) override;
  void Delay(uint32_t ms) override;
  void ConsoleLine(const std::string& line) override;
  void ClrScr() override;
  uint32_t MaxAvail() override;
  bool TakeCloseRequest() override;
  void DocumentChanged() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace kyvo
