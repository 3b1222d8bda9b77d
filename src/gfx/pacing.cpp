/*
 * Timing rules for a program that polls: short clicks stay down until they have been read and
 * held, screen writes become a pending frame, and a sleep is cut to its nearest deadline.
 */
#include "gfx/pacing.h"

#include <algorithm>

namespace kyvo {

void QuickClick::Press(MouseDriver& mouse, uint16_t bit) {
  mouse.buttons |= bit;
  releaseLater &= static_cast<uint16_t>(~bit);
  pressSeen = false;
}

void QuickClick::Release(MouseDriver& mouse, uint16_t bit, uint32_t now) {
  // The hold time counts from the first Read after the press, so an unread press cannot be
  // released yet.
  if (!pressSeen || now - pressSeenAt < MinPressMs)
    releaseLater |= bit;
  else
    mouse.buttons &= static_cast<uint16_t>(~bit);
}

bool QuickClick::ReleaseIfDue(MouseDriver& mouse, uint32_t now) {
  if (!releaseLater || !pressSeen || now - pressSeenAt < MinPressMs) return false;
  mouse.buttons &= static_cast<uint16_t>(~releaseLater);
  releaseLater = 0;
  return true;
}

uint16_t QuickClick::Read(MouseDriver& mouse, uint32_t now) {
  if (!pressSeen) {
    pressSeen = true;
    pressSeenAt = now;
  } else {
    ReleaseIfDue(mouse, now);
  }
  return mouse.buttons;
}

void FramePacing::TakeWrites(Machine& m, uint32_t now) {
  if (!m.dirty) {
    quietPolls++;
    return;
  }
  m.dirty = false;
  // Later writes keep the first one's time, so steady drawing cannot postpone the frame's age.
  if (!unpresented) pendingSince = now;
  unpresented = true;
  quietPolls = 0;
}

void SleepTimeout::By(uint32_t at) {
  // The signed difference survives clock wrap: at = 5 with now = 0xFFFFFFFE gives 7, and a past
  // deadline gives 0. A negative ms means no limit so far.
  const int d = std::max(0, static_cast<int32_t>(at - now));
  ms = ms < 0 ? d : std::min(ms, d);
}

}  // namespace kyvo
