// The SDL machine: a real window on the desktop.
#pragma once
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
  bool KeyPressed() override;
  uint8_t ReadKey() override;
  uint32_t Ticks() override;
  void Delay(uint32_t ms) override;
  void ConsoleLine(const std::string& line) override;
  void ClrScr() override;
  uint32_t MaxAvail() override;
  bool TakeCloseRequest() override;

 private:
  struct Impl;
  Impl* impl;
};

}  // namespace kyvo
