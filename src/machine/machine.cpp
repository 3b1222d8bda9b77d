/*
 * Keeps the mouse position in driver units inside its range, converts it to and from screen
 * pixels, loads the 6-bit colour levels and builds the title. Range changes and moves both end in
 * a clamp, so a narrowed range pulls the position in at once. Colour writes raise the dirty flag.
 */
#include "machine/machine.h"

#include <algorithm>
#include <cstring>

namespace kyvo {

// The upper bound is never below the lower, as std::clamp requires; with xmax below xmin, x
// becomes xmin.
void MouseDriver::Clamp() {
  x = std::clamp(x, xmin, std::max(xmin, xmax));
  y = std::clamp(y, ymin, std::max(ymin, ymax));
}

void MouseDriver::SetPos(uint16_t nx, uint16_t ny) {
  x = nx;
  y = ny;
  Clamp();
}

// Like the DOS driver, a range given the wrong way round is taken sorted.
void MouseDriver::SetXRange(uint16_t a, uint16_t b) {
  xmin = std::min(a, b);
  xmax = std::max(a, b);
  Clamp();
}

void MouseDriver::SetYRange(uint16_t a, uint16_t b) {
  ymin = std::min(a, b);
  ymax = std::max(a, b);
  Clamp();
}

// The speeds are divisors in MoveToPixel, so 0 becomes 1.
void MouseDriver::SetSpeed(uint16_t xs, uint16_t ys) {
  xspeed = xs ? xs : 1;
  yspeed = ys ? ys : 1;
}

// At xspeed 8, column 100 gives 100 * 20 / 8 = 250 units. Clamping comes before the narrowing to
// 16 bits, so a negative column ends at xmin instead of wrapping round.
void MouseDriver::MoveToPixel(int X, int Y) {
  long ux = static_cast<long>(X) * 20 / xspeed;
  long uy = static_cast<long>(Y) * 10 / yspeed;
  x = static_cast<uint16_t>(std::clamp<long>(ux, xmin, std::max(xmin, xmax)));
  y = static_cast<uint16_t>(std::clamp<long>(uy, ymin, std::max(ymin, ymax)));
}

int MouseDriver::PixelX() const { return static_cast<int>(static_cast<long>(x) * xspeed / 20); }
int MouseDriver::PixelY() const { return static_cast<int>(static_cast<long>(y) * yspeed / 10); }

void Machine::SetDac(const uint8_t* levels768) {
  for (int i = 0; i < 768; i++) dac[i] = levels768[i] & 63;
  dirty = true;
}

void Machine::SetDacEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
  // An index outside the table changes nothing, not even the dirty flag.
  if (i < 0 || i > 255) return;
  dac[3 * i] = r & 63;
  dac[3 * i + 1] = g & 63;
  dac[3 * i + 2] = b & 63;
  dirty = true;
}

std::string Machine::Title() const {
  std::string title = "KYVO";
  if (!document.empty()) {
    // A file name may hold any byte but '/': control characters are shown as '?'.
    std::string name = document.substr(document.find_last_of('/') + 1);
    // The cast keeps bytes from 128 up, as in UTF-8 names, from counting as negative where char is
    // signed.
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    title += " - " + name;
  }
  return documentModified ? title + " *" : title;
}

}  // namespace kyvo
