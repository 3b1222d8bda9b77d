// The pacing shared by the machines that sleep in the program's input reads (the window and the
// page): the quick-click time, when the program's screen writes are shown, and how long a poll
// that brings nothing new may sleep.
#pragma once
#include <cstdint>

#include "machine/machine.h"

namespace kyvo {

// Polls let through after anything new before one that brings nothing new sleeps: a few passes
// of any of the program's loops, to see the change whole and draw what follows from it.
constexpr int PassPolls = 32;
// A polling program sees only the state at its reads: a press whose release comes at once (a
// touchpad tap, a synthetic click) stays down until this long after the program first saw it.
constexpr uint32_t MinPressMs = 30;

// Every read of the program: a mouse read, a key poll, or ReadKey waiting for a key.
enum class Poll { Mouse, Key, KeyWait };

// Screen writes are taken at each poll: a frame is shown once the program has settled (two polls
// in a row without a write, so never between hiding and redrawing the pointer) with no input
// left that it is catching up with, or when a change has waited a whole frame; at most once a
// frame.
struct FramePacing {
  bool unpresented = false;
  int quietPolls = 0;
  uint32_t pendingSince = 0, lastPresent = 0, frameMs = 16;

  void TakeWrites(Machine& m, uint32_t now);
  bool Overdue(uint32_t now) const { return now - pendingSince >= frameMs; }
  bool Settled(uint32_t now, bool catchingUp) const {
    return (quietPolls >= 2 && !catchingUp) || Overdue(now);
  }
  uint32_t UntilFrame(uint32_t now) const {
    const uint32_t since = now - lastPresent;
    return since >= frameMs ? 0 : frameMs - since;
  }
};

// The timeout of a sleep at `now` until the nearest of the moments given; -1 for none.
struct SleepTimeout {
  uint32_t now;
  int ms = -1;
  void By(uint32_t at);
};

}  // namespace kyvo
