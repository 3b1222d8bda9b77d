// The SDL machine's state, shared by its input (sdl_machine.cpp) and its window (sdl_window.cpp).
#pragma once
#include <SDL.h>

#include <array>
#include <chrono>
#include <string>

#include "machine/live/view.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/windowini.h"

namespace kyvo {

struct SdlMachine::Impl {
  explicit Impl(SdlMachine& machine) : m(machine) {}
  SdlMachine& m;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  uint32_t Now() const {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  }

  // --- the window (sdl_window.cpp) ---
  SDL_Window* win = nullptr;
  View view;
  int realW = 0, realH = 0;  // the window's size as the display server has it
  // Full screen where no window manager does it: the window itself covers its display.
  bool ownFullscreen = false;
  SDL_Rect beforeFull{};
  // What the next start restores (the scaling once chosen; its place and size only while
  // normal).
  WindowSettings kept;
  Scaling scaling = Scaling::Whole;

  SDL_Surface* surf = nullptr;
  std::array<uint32_t, 256> rgb{};  // the DAC in XRGB8888
  // What the window shows now, to present only the rows that changed.
  std::array<uint8_t, ScreenW * ScreenH> shown{};
  std::array<uint8_t, 768> shownDac{};
  bool redrawAll = true, exposed = false;

  std::string title;  // the window's, set only when it changes

  bool Create();
  void Destroy();
  void Retitle();
  void Geometry();  // after a window event: the real size, the layout, the place to keep
  void Fit(int w, int h);
  void Present();
  void ToggleFullscreen();
  void ToggleScaling();
  bool Full() const;
  bool HasMouse() const;
  void WarpToDriver();

  // --- input (sdl_machine.cpp) ---
  bool closeRequested = false;
  uint32_t lastPump = 0;

  void Key(const SDL_Keysym& k, bool repeat);
  void Button(const SDL_MouseButtonEvent& b);
  void Handle(const SDL_Event& e);
  void Drain();
  void Pump(uint32_t now);
};

}  // namespace kyvo
