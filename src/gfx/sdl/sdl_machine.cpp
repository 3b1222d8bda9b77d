// Placeholder until the window lands: the driver cannot be opened.
#include "gfx/sdl/sdl_machine.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace kyvo {

struct SdlMachine::Impl {};
SdlMachine::SdlMachine() : impl(nullptr) {}
SdlMachine::~SdlMachine() = default;
bool SdlMachine::OpenVideo() { return false; }
void SdlMachine::CloseVideo() {}
bool SdlMachine::MousePresent() { return true; }
uint16_t SdlMachine::MouseX() { return mouse.x; }
uint16_t SdlMachine::MouseY() { return mouse.y; }
uint16_t SdlMachine::MouseButtons() { return mouse.buttons; }
void SdlMachine::MouseSetPos(uint16_t x, uint16_t y) { mouse.SetPos(x, y); }
bool SdlMachine::KeyPressed() { return false; }
uint8_t SdlMachine::ReadKey() {
  int c = std::getchar();
  return c == EOF ? '3' : static_cast<uint8_t>(c);
}
uint32_t SdlMachine::Ticks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
void SdlMachine::Delay(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void SdlMachine::ConsoleLine(const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); }
void SdlMachine::ClrScr() {}
uint32_t SdlMachine::MaxAvail() { return 0; }
bool SdlMachine::TakeCloseRequest() { return false; }

}  // namespace kyvo
