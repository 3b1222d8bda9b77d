// The browser machine: the program in a web page. The screen is the page's 640 x 480 canvas,
// drawn from the screen and the DAC; the page's mouse and key events reach the mouse driver
// and the key queue; a busy-polling program sleeps in its input reads until the next event or
// its next timed moment, so an idle tab costs nothing. Files written in the page's folder
// reach the browser's storage when the program flushes them (machine/web/storage.cpp), and before
// the next input is served. Once another tab has taken the folder over, the next wait ends
// the program.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "machine/live/polled.h"

namespace kyvo {

class WebMachine : public PolledMachine {
 public:
  WebMachine();
  ~WebMachine() override;
  bool OpenVideo() override;
  void CloseVideo() override;
  void ConsoleLine(const std::string& line) override;
  void ClrScr() override;
  uint32_t MaxAvail() override;
  void DocumentChanged() override;

  // The page's Export sheet, run between two input reads (it may wait for the browser's
  // storage, as every save does): the names written, one a line, or "!" and why not.
  std::function<std::string()> exportSheet;

  struct Impl;

 private:
  uint32_t Now() const override;
  bool ScreenOpen() const override;
  bool HandOnScreen() const override;
  uint8_t KeyWithoutScreen() override;
  bool Pending() const override;
  void Present() override;
  void BeforeRead(uint32_t now) override;
  void SleepForInput(int ms, bool idle) override;
  void Pause(uint32_t ms) override;
  uint32_t Working(uint32_t now) override;

  std::unique_ptr<Impl> impl;
};

}  // namespace kyvo
