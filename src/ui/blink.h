// The blinking block cursor of the text fields, paced by the clock: on for the first half of
// each half-second period (counted from the start of the entry), off for the second half.
#pragma once
#include <cstdint>

namespace kyvo {

class CursorBlink {
 public:
  static constexpr uint32_t HalfPeriod = 250;  // ms
  enum Change { None, On, Off };

  explicit CursorBlink(uint32_t now) : start(now) {}
  // What the cursor must do at this moment: drawn when a period begins, erased at its half.
  Change Step(uint32_t now) {
    const uint32_t half = (now - start) / HalfPeriod;
    if (started && half == last) return None;
    started = true;
    last = half;
    return half % 2 == 0 ? On : Off;
  }
  // When the next change is due: a machine that sleeps while the keyboard is still wakes then.
  uint32_t Due() const { return start + (last + 1) * HalfPeriod; }

 private:
  uint32_t start, last = 0;
  bool started = false;
};

}  // namespace kyvo
