// The browser machine: the program in a web page. The screen is the page's 640 x 480 canvas,
// drawn from the screen and the DAC; the page's mouse and key events reach the mouse driver
// and the key queue; a busy-polling program sleeps in its input reads until the next event or
// its next timed moment, so an idle tab costs nothing. Files written in the page's folder
// reach the browser's storage before the next input is served.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gfx/machine.h"

namespace kyvo {

class WebMachine : public Machine {
 public:
  WebMachine();
  ~WebMachine() override;
  bool OpenVideo() override;
  void CloseVideo() override;
  bool MousePresent() override { return true; }
  uint16_t MouseX() override;
  uint16_t MouseY() override;
  uint16_t MouseButtons() override;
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
  void DocumentChanged() override;

  // The page's Export sheet, run between two input reads (it may wait for the browser's
  // storage, as every save does): the names written, one a line, or "!" and why not.
  std::function<std::string()> exportSheet;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
};

}  // namespace kyvo
