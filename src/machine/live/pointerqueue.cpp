#include "machine/live/pointerqueue.h"

#include <algorithm>
#include <cstdlib>

#include "machine/live/pacing.h"

namespace kyvo {
namespace {

// Far more than a mouse reports while the program is busy elsewhere (a fade, a file); past it
// a move replaces the one before instead of queuing.
constexpr size_t MaxQueued = 4096;

}  // namespace

bool PointerQueue::Queue(int x, int y, uint16_t buttons) {
  handX = x, handY = y;
  caughtUp = false;
  lastButtons = buttons;
  if (motions.size() >= MaxQueued && motions.back().buttons == buttons)
    motions.back() = {x, y, buttons};
  else
    motions.push_back({x, y, buttons});
  return true;
}

// A move counts when the screen pixel under the hand changes (moves within one pixel keep a
// position the program set).
bool PointerQueue::Move(int x, int y) {
  return (x != handX || y != handY) && Queue(x, y, lastButtons);
}

bool PointerQueue::Buttons(int x, int y, uint16_t buttons) {
  return (buttons != lastButtons || x != handX || y != handY) && Queue(x, y, buttons);
}

// No button stays held, now or in what is queued.
bool PointerQueue::LetGo() {
  if (!mouse.buttons && !lastButtons) return false;
  for (Motion& e : motions) e.buttons = 0;
  mouse.buttons = lastButtons = 0;
  return true;
}

void PointerQueue::Clear() {
  handX = handY = atX = atY = -1;
  motions.clear();
  steps = 0;
  lastButtons = mouse.buttons = 0;
}

void PointerQueue::Follow() {
  if (atX >= 0) mouse.MoveToPixel(atX, atY);
}

// Moves queued before are gone, the button changes stay (there).
void PointerQueue::Put(int x, int y) {
  handX = atX = x, handY = atY = y;
  std::deque<Motion> changes;
  uint16_t buttons = mouse.buttons;
  for (const Motion& e : motions)
    if (e.buttons != buttons) changes.push_back({x, y, buttons = e.buttons});
  motions.swap(changes);
  steps = 0;
}

// The next queued state lets go of a button that the program has not yet seen pressed long
// enough (a quick click's release waits); `until`: when it may, once the press was seen.
bool PointerQueue::Held(uint32_t now, uint32_t* until) const {
  if (motions.empty() || !(mouse.buttons & ~motions.front().buttons)) return false;
  if (!pressSeen) return true;
  if (until) *until = pressSeenAt + MinPressMs;
  return now - pressSeenAt < MinPressMs;
}

// The painting loops paint the cell under each position they read: while a button is held, the
// program reaches the next queued state through every pixel between, however far the hand
// jumped, so that a stroke leaves no gaps. A loop that reads the buttons alone (one that waits
// for the release, or reads the buttons twice a pass), not the position of the state it took,
// cannot see the pixels on the way: it gets the next state at once. A read of the position
// (reading) always can.
bool PointerQueue::Stepping(bool reading) const {
  if (motions.empty() || !mouse.buttons || atX < 0 || !(reading || xRead || yRead)) return false;
  if (steps > 0) return step + 1 < steps;
  const Motion& e = motions.front();
  return std::max(std::abs(e.x - atX), std::abs(e.y - atY)) > 1;
}

void PointerQueue::Take(int x, int y) {
  if (x != atX || y != atY) mouse.MoveToPixel(atX = x, atY = y);
}

// A read takes the next queued state where a plain driver would give the latest: at the first
// read in a new millisecond, but for a row read after a column (the program reads the two as a
// pair). A read of the buttons takes it too once they have been read in the state taken last:
// the program's painting loops read them once a pass, so every pass has a position of its own
// and every reported position (and every pixel on the way) a pass, at the program's speed. A
// press or release is left a millisecond to itself, so that the loop it starts sees it where it
// was.
bool PointerQueue::Read(Reading r, uint32_t now) {
  // A state that a read of the buttons took is the position's next read, in whatever
  // millisecond: a loop that reads the position at the start of a pass and the buttons at its
  // end paints every position however long its passes take.
  const bool unseen = takenByButtons && !xRead && !yRead;
  const bool next = r == Reading::Buttons ? now != takenAt || (buttonsRead && !clicked)
                    : r == Reading::Y     ? now != takenAt && !xRead && !unseen
                                          : now != takenAt && !unseen;
  bool took = false;
  if (next && Stepping(r != Reading::Buttons)) {
    const Motion& e = motions.front();
    if (steps == 0) line = {atX, atY, e.x, e.y}, steps = line.Steps(), step = 0;
    step++;
    clicked = false;
    Take(static_cast<int>(line.X(step)), static_cast<int>(line.Y(step)));
    took = true;
  } else if (next && !motions.empty() && !Held(now)) {
    const Motion e = motions.front();
    motions.pop_front();
    steps = 0;
    if (e.buttons & ~mouse.buttons) pressSeen = false;
    clicked = e.buttons != mouse.buttons;
    mouse.buttons = e.buttons;
    Take(e.x, e.y);
    took = true;
  }
  if (took) {
    takenAt = now;
    takenByButtons = r == Reading::Buttons;
    xRead = yRead = buttonsRead = false;
  }
  if (next) caughtUp = !took;
  if (r == Reading::X) xRead = true;
  if (r == Reading::Y) yRead = true;
  if (r != Reading::Buttons) return took;
  buttonsRead = true;
  if (!pressSeen) {
    pressSeen = true;
    pressSeenAt = now;
  }
  return took;
}

// A quick click's release once its press has been seen long enough, else the next state a
// millisecond after the last for a program reading the mouse.
bool PointerQueue::NextAt(uint32_t now, bool readingMouse, uint32_t& at) const {
  uint32_t released = 0;
  if (!Stepping(readingMouse) && Held(now, &released)) {
    at = released;
    return pressSeen;
  }
  at = takenAt + 1;
  return readingMouse && !motions.empty();
}

}  // namespace kyvo
