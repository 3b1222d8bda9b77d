// The machine: everything the program gets from the PC (video memory and DAC, mouse
// driver, keyboard, clock, text console). Implementations: the SDL window, the headless
// script machine and the browser page. Nothing above this interface knows which one runs.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kyvo {

constexpr int ScreenW = 640;
constexpr int ScreenH = 480;

// Thrown by a machine whose input has run out (the script machine, or the page once another tab
// has taken its folder over); unwinds the program.
struct InputEnded {};

// The mouse driver's own model, in driver units (the INT 33h driver of the original).
struct MouseDriver {
  uint16_t x = 320, y = 100;
  uint16_t xmin = 0, xmax = 639, ymin = 0, ymax = 199;
  uint16_t xspeed = 8, yspeed = 16;  // mickeys per 8 driver units
  uint16_t buttons = 0;              // bit 0 left, bit 1 right, bit 2 middle

  void Clamp();
  void SetPos(uint16_t nx, uint16_t ny);
  void SetXRange(uint16_t a, uint16_t b);
  void SetYRange(uint16_t a, uint16_t b);
  void SetSpeed(uint16_t xs, uint16_t ys);
  // The position whose drawn pointer (driver x / 4 for the program's usual scale) sits on
  // screen column X, row Y: one screen pixel of hand motion is 20/xspeed x-units and
  // 10/yspeed y-units, so the pointer follows the hand one to one at the program's speeds.
  void MoveToPixel(int X, int Y);
  // The screen pixel that MoveToPixel would have been given for the current position.
  int PixelX() const;
  int PixelY() const;
};

// The straight line a hand's path takes from one screen pixel to another, one pixel a step: as
// many steps as the longer of the two distances, each coordinate rounded half away from zero.
// kyvo-play's drag moves along it, and so does the mouse of a real hand between two reported
// positions while a button is held.
struct PixelLine {
  int64_t x0, y0, x1, y1;
  int64_t Steps() const { return std::max(std::abs(x1 - x0), std::abs(y1 - y0)); }
  int64_t X(int64_t i) const { return Along(x0, x1, i); }
  int64_t Y(int64_t i) const { return Along(y0, y1, i); }

 private:
  int64_t Along(int64_t a, int64_t b, int64_t i) const {
    return a + std::llround(static_cast<double>(b - a) * static_cast<double>(i) /
                            static_cast<double>(Steps()));
  }
};

class Machine {
 public:
  virtual ~Machine() = default;

  // --- video memory and DAC ---
  std::array<uint8_t, ScreenW * ScreenH> screen{};
  std::array<uint8_t, 768> dac{};  // 6-bit levels, red green blue per entry
  bool dirty = false;              // set by every write to screen or DAC

  uint8_t* Row(int y) { return screen.data() + y * ScreenW; }
  // Loads all 256 entries as one operation; the DAC keeps the low 6 bits.
  void SetDac(const uint8_t* levels768);
  void SetDacEntry(int i, uint8_t r, uint8_t g, uint8_t b);

  virtual bool OpenVideo() = 0;  // false: the graphics driver cannot be opened
  virtual void CloseVideo() = 0;

  // --- mouse driver; every read is one poll ---
  MouseDriver mouse;
  virtual bool MousePresent() = 0;
  virtual uint16_t MouseX() = 0;
  virtual uint16_t MouseY() = 0;
  virtual uint16_t MouseButtons() = 0;
  virtual void MouseSetPos(uint16_t x, uint16_t y) { mouse.SetPos(x, y); }
  virtual void MouseSetXRange(uint16_t a, uint16_t b) { mouse.SetXRange(a, b); }
  virtual void MouseSetYRange(uint16_t a, uint16_t b) { mouse.SetYRange(a, b); }
  virtual void MouseSetSpeed(uint16_t xs, uint16_t ys) { mouse.SetSpeed(xs, ys); }

  // --- keyboard; every call is one poll. Extended keys come as 0 then the scan code. ---
  virtual bool KeyPressed() = 0;
  virtual uint8_t ReadKey() = 0;  // waits for a key

  // --- clock ---
  virtual uint32_t Ticks() = 0;  // milliseconds
  virtual void Delay(uint32_t ms) = 0;
  // A hint from a loop paced by the clock: it has something to do at Ticks() == ticks, so a
  // machine that sleeps while the input is still wakes by then. It changes nothing else.
  virtual void WakeBy(uint32_t /*ticks*/) {}

  // --- text console (before the window opens and after it closes) ---
  virtual void ConsoleLine(const std::string& line) = 0;
  virtual void ClrScr() {}

  // Largest free heap block, as the status bar shows it (at most 9 digits).
  virtual uint32_t MaxAvail() = 0;

  // The window's close button; taken (and cleared) by the editor loop.
  virtual bool TakeCloseRequest() { return false; }

  // --- the document, for the window's (or the page's) title ---
  // The object file last saved or loaded, as the editor named it (empty before the first),
  // and whether the objects now differ from it.
  std::string document;
  bool documentModified = false;
  void SetDocument(const std::string& file, bool modified) {
    if (file == document && modified == documentModified) return;
    document = file;
    documentModified = modified;
    DocumentChanged();
  }
  virtual void DocumentChanged() {}
  // "KYVO", then " - " and the document's file name, then " *" while modified.
  std::string Title() const;
};

}  // namespace kyvo
