// kyvo-play's script reader on any text, as it checks a whole script and then takes its steps a
// line at a time: a refusal names a line; an accepted script gives only steps in their ranges,
// in the order of their lines, a drag's moves each a pixel from the one before. The first bytes
// go through the check that tells an earlier recording, which a new recording may replace.
// Long drags are followed only for their first steps.
#include <cstdlib>
#include <string>

#include "machine/record/recorder.h"
#include "machine/script/script_machine.h"

namespace {

bool InRange(const kyvo::ScriptStep& s) {
  using K = kyvo::ScriptStep;
  auto within = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
  switch (s.kind) {
    case K::Move:
    case K::Units:
      return within(s.a, -1000000, 1000000) && within(s.b, -1000000, 1000000);
    case K::Down:
      return within(s.a, 1, 3);
    case K::Buttons:
      return within(s.a, 0, 7);
    case K::Keys:
      return !s.keys.empty();
    case K::Wait:
      return within(s.a, -1, 1000000000000000);
    case K::Sleep:
    case K::Polls:
      return within(s.a, 0, 1000000);
    case K::Clock:
    case K::MaxAvail:
      return within(s.a, 0, UINT32_MAX);
    case K::Shot:
    case K::Dump:
    case K::Expect:
      return !s.file.empty();
    case K::Up:
    case K::Close:
    case K::NoVideo:
    case K::Args:
      return true;
    case K::Drag:  // taken as its moves, never itself
      return false;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kyvo::IsRecording(text);
  kyvo::ScriptSteps steps;
  if (auto added = steps.Add(text); !added.ok()) {
    // "line N: why: the line", N counted from 1
    const std::string why = added.error.Reason();
    if (why.rfind("line ", 0) != 0 || why.size() < 6 || why[5] < '1' || why[5] > '9' ||
        why.find(": ", 5) == std::string::npos)
      abort();
    return 0;
  }
  int line = 0;
  bool pressed = false;  // a down of this line came before: its moves are a drag's
  int64_t x = 0, y = 0;
  for (int taken = 0; steps.Peek() && taken < 100000; taken++) {
    const kyvo::ScriptStep s = steps.Take();
    if (!InRange(s) || s.line < line) abort();
    if (s.line != line) pressed = false;
    line = s.line;
    if (s.kind == kyvo::ScriptStep::Down) pressed = true;
    if (s.kind == kyvo::ScriptStep::Move) {
      if (pressed && (std::abs(s.a - x) > 1 || std::abs(s.b - y) > 1)) abort();
      x = s.a, y = s.b;
    }
  }
  return 0;
}
