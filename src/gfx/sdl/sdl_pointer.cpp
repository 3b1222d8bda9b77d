// The SDL machine's mouse: the OS pointer's moves and button changes are queued in the order
// they came, and the program's reads take them one at a time, so a busy-polling loop sees
// every position the mouse reported, however many arrive between two of its polls.
#include <algorithm>

#include "gfx/sdl/sdl_impl.h"

namespace kyvo {
namespace {

// Far more than a mouse reports while the program is busy elsewhere (a fade, a file); past it
// a move replaces the one before instead of queuing.
constexpr size_t MaxQueued = 4096;

}  // namespace

void SdlMachine::Impl::Queue(int x, int y, uint16_t buttons) {
  handX = x, handY = y;
  lastButtons = buttons;
  if (motions.size() >= MaxQueued && motions.back().buttons == buttons)
    motions.back() = {x, y, buttons};
  else
    motions.push_back({x, y, buttons});
  news = true;
}

// The OS pointer moved to window position (x, y): a move when the screen pixel under it
// changes (moves within one pixel keep a position the program set).
void SdlMachine::Impl::Hand(int x, int y) {
  const int px = view.ScreenX(x), py = view.ScreenY(y);
  if (px != handX || py != handY) Queue(px, py, lastButtons);
}

void SdlMachine::Impl::Button(const SDL_MouseButtonEvent& b) {
  const uint16_t bit = b.button == SDL_BUTTON_LEFT     ? 1
                       : b.button == SDL_BUTTON_RIGHT  ? 2
                       : b.button == SDL_BUTTON_MIDDLE ? 4
                                                       : 0;
  const uint16_t buttons =
      b.type == SDL_MOUSEBUTTONDOWN ? lastButtons | bit : lastButtons & static_cast<uint16_t>(~bit);
  const int px = view.ScreenX(b.x), py = view.ScreenY(b.y);
  if (buttons != lastButtons || px != handX || py != handY) Queue(px, py, buttons);
}

// A release that happens elsewhere, or while the window is hidden, never arrives: no button
// stays held, now or in what is queued.
void SdlMachine::Impl::LetGo() {
  if (!m.mouse.buttons && !lastButtons) return;
  for (Motion& e : motions) e.buttons = 0;
  m.mouse.buttons = lastButtons = 0;
  news = true;
}

// After the program changed the range or speed: the driver position under the hand as the
// program has it now.
void SdlMachine::Impl::Follow() {
  if (atX >= 0 && HasMouse()) m.mouse.MoveToPixel(atX, atY);
}

// The program put the pointer at screen pixel (x, y): moves queued before are gone, the
// button changes stay (there).
void SdlMachine::Impl::PutHand(int x, int y) {
  handX = atX = x, handY = atY = y;
  std::deque<Motion> changes;
  uint16_t buttons = m.mouse.buttons;
  for (const Motion& e : motions)
    if (e.buttons != buttons) changes.push_back({x, y, buttons = e.buttons});
  motions.swap(changes);
}

// The next queued state lets go of a button that the program has not yet seen pressed long
// enough (a quick click's release waits); `until`: when it may, once the press was seen.
bool SdlMachine::Impl::Held(uint32_t now, uint32_t* until) const {
  if (motions.empty() || !(m.mouse.buttons & ~motions.front().buttons)) return false;
  if (!pressSeen) return true;
  if (until) *until = pressSeenAt + MinPressMs;
  return now - pressSeenAt < MinPressMs;
}

// A read takes the next queued state where the old window took the latest: at the first read
// in a new millisecond, but for a row read after a column (the program reads the two as a
// pair). A read of the buttons takes it too once they have been read in the state taken last:
// the program's painting loops read them once a pass, so every pass has a position of its own
// and every reported position a pass, at the program's speed. A press or release is left a
// millisecond to itself, so that the loop it starts sees it where it was.
void SdlMachine::Impl::Read(Reading r, uint32_t now) {
  const bool next = r == Reading::Buttons ? now != takenAt || (buttonsRead && !clicked)
                    : r == Reading::Y     ? now != takenAt && !xRead
                                          : now != takenAt;
  if (next && !motions.empty() && !Held(now)) {
    const Motion e = motions.front();
    motions.pop_front();
    if (e.buttons & ~m.mouse.buttons) pressSeen = false;
    clicked = e.buttons != m.mouse.buttons;
    m.mouse.buttons = e.buttons;
    if (e.x != atX || e.y != atY) m.mouse.MoveToPixel(atX = e.x, atY = e.y);
    takenAt = now;
    xRead = buttonsRead = false;
    news = true;
  }
  if (r == Reading::X) xRead = true;
  if (r != Reading::Buttons) return;
  buttonsRead = true;
  if (!pressSeen) {
    pressSeen = true;
    pressSeenAt = now;
  }
}

}  // namespace kyvo
