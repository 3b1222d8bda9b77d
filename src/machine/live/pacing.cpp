/*
 * Notes when unshown screen writes began and narrows a sleep to its nearest wake-up moment.
 */
#include "machine/live/pacing.h"

#include <algorithm>

namespace kyvo {

void FramePacing::TakeWrites(Machine& m, uint32_t now) {
  if (!m.dirty) {
    quietPolls++;
    return;
  }
  m.dirty = false;
  if (!unpresented) pendingSince = now;
  unpresented = true;
  quietPolls = 0;
}

void SleepTimeout::By(uint32_t at) {
  // The signed difference survives tick wraparound, and a moment already past gives 0, no sleep.
  const int d = std::max(0, static_cast<int32_t>(at - now));
  ms = ms < 0 ? d : std::min(ms, d);
}

}  // namespace kyvo
