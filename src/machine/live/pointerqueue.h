// The mouse of the machines that follow a real pointer (the window and the page): the hand's
// moves and button changes, in screen pixels, are queued in the order they came, and the
// program's reads take them one at a time, so a busy-polling loop sees every position the
// mouse reported, however many arrive between two of its polls. With a button held, the
// positions between two reported ones come first, one pixel at a time along the line between
// them, as a mouse driver whose position passes through every pixel on its way gives them.
#pragma once
#include <cstdint>
#include <deque>

#include "machine/machine.h"

namespace kyvo {

class PointerQueue {
 public:
  explicit PointerQueue(MouseDriver& driver) : mouse(driver) {}

  // --- the hand; each gives true when the program has something new to read ---
  bool Move(int x, int y);                       // now over screen pixel (x, y)
  bool Buttons(int x, int y, uint16_t buttons);  // the buttons now held, at (x, y)
  bool LetGo();                                  // a release that will never arrive
  uint16_t HandButtons() const { return lastButtons; }
  void Clear();  // a new screen: nothing known of the hand, no button held

  // --- the program ---
  void Follow();           // it changed the range or speed: the driver under the hand again
  void Put(int x, int y);  // it put the pointer at screen pixel (x, y)
  enum class Reading { X, Y, Buttons };
  bool Read(Reading r, uint32_t now);  // true when the read took the next state
  // The moment a sleeping read should wake for the next state; false when there is none.
  bool NextAt(uint32_t now, bool readingMouse, uint32_t& at) const;
  // A button is held and the program has not yet answered the hand: since its last read that
  // could take a state and found none, it took one or the hand brought one.
  bool Behind() const { return mouse.buttons && !caughtUp; }

 private:
  struct Motion {
    int x, y;
    uint16_t buttons;
  };
  bool Queue(int x, int y, uint16_t buttons);
  bool Held(uint32_t now, uint32_t* until = nullptr) const;
  // The next state taken is a pixel on the way to the next queued one; reading: by a read of
  // the position.
  bool Stepping(bool reading) const;
  void Take(int x, int y);

  MouseDriver& mouse;
  std::deque<Motion> motions;
  int handX = -1, handY = -1;  // the pixel of the last state queued: under the OS pointer
  uint16_t lastButtons = 0;    // the buttons of the last state queued
  int atX = -1, atY = -1;      // the pixel of the state taken last: under the drawn pointer
  uint32_t takenAt = 0;
  bool xRead = false, yRead = false, buttonsRead = false;  // since the state was taken
  bool takenByButtons = false;  // the state taken last was taken by a read of the buttons
  bool clicked = false;         // the state taken last pressed or released a button
  bool caughtUp = true;  // the last read that could take a state found none, and none came since
  bool pressSeen = true;
  uint32_t pressSeenAt = 0;
  // The line from the state taken before the first queued one to it, while on the way (steps
  // > 0); `step` is the last step taken.
  PixelLine line{};
  int64_t step = 0, steps = 0;
};

}  // namespace kyvo
