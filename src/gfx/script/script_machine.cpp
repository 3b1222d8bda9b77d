#include "gfx/script/script_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gfx/png.h"

namespace kyvo {

IoResult<bool> WriteScreenDump(const Machine& m, const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return IoError{"create", path, errno};
  // The other overload takes over fd and closes it, whether the writes succeed or not.
  return WriteScreenDump(m, fd, path);
}

IoResult<bool> WriteScreenDump(const Machine& m, int fd, const std::string& name) {
  IoResult<bool> r = WriteAll(fd, m.dac, false, name);
  if (r.ok()) r = WriteAll(fd, m.screen, false, name);
  // close stands first in the test so that fd is closed after a failed write too; the error of the
  // write is then the one returned.
  if (close(fd) != 0 && r.ok()) return IoError{"close", name, errno};
  return r;
}

namespace {

// A relative file name taken from dir ("" = the current directory).
std::string InDir(const std::string& dir, const std::string& file) {
  if (dir.empty() || (!file.empty() && file[0] == '/')) return file;
  return dir + "/" + file;
}

}  // namespace

void ScriptMachine::Load(std::string script) {
  if (auto words = steps.Add(std::move(script))) {
    hasArgs = true;
    args = std::move(*words);
  }
}

bool ScriptMachine::OpenVideo() {
  // Reach comes first so that a novideo step next in line counts for this very opening.
  Reach();
  if (noVideo || failVideo) {
    failVideo = false;
    return false;
  }
  videoOpen = true;
  return true;
}

// One read of the mouse or keyboard. The current step holds for its number of polls (and a
// key step until its keys are read); then the next step takes effect.
void ScriptMachine::Poll() {
  pollCount++;
  bool keysDone = !holdKeys || KeysQueued() == 0 || heldPolls >= keyHoldLimit;
  // After "polls 2", the poll that reaches a step sets hold to 2 and leaves 1, the second leaves 0
  // and the third moves on. Under a key step hold sinks below 0 while keys wait to be read.
  if (!started || (hold <= 0 && keysDone)) Advance();
  hold--;
  heldPolls++;
}

void ScriptMachine::Advance() {
  started = true;
  for (;;) {
    const ScriptStep s = steps.Take();
    heldPolls = 0;
    holdKeys = false;
    hold = defaultPolls;
    if (Apply(s)) return;
  }
}

bool ScriptMachine::Apply(const ScriptStep& s) {
  switch (s.kind) {
    case ScriptStep::Move:
      mouse.MoveToPixel(static_cast<int>(s.a), static_cast<int>(s.b));
      return true;
    case ScriptStep::Units:
      mouse.SetPos(static_cast<uint16_t>(std::clamp<int64_t>(s.a, 0, 65535)),
                   static_cast<uint16_t>(std::clamp<int64_t>(s.b, 0, 65535)));
      return true;
    case ScriptStep::Down:
      mouse.buttons |= static_cast<uint16_t>(s.a);
      return true;
    case ScriptStep::Up:
      mouse.buttons = 0;
      return true;
    case ScriptStep::Buttons:
      mouse.buttons = static_cast<uint16_t>(s.a);
      return true;
    case ScriptStep::Keys:
      if (keyHead == keyQueue.size()) {
        keyQueue.clear();
        keyHead = 0;
      }
      keyQueue.insert(keyQueue.end(), s.keys.begin(), s.keys.end());
      holdKeys = true;
      return true;
    case ScriptStep::Wait:
      if (s.a >= 0) hold = static_cast<long>(s.a);
      return true;
    case ScriptStep::Sleep:
      clock += static_cast<uint32_t>(s.a);
      return false;
    case ScriptStep::Polls:
      defaultPolls = static_cast<int>(s.a);
      return false;
    case ScriptStep::Shot:
      WriteShot(OutPath(s.file));
      return false;
    case ScriptStep::Dump:
      WriteDump(OutPath(s.file));
      return false;
    case ScriptStep::Expect:
      Expect(s);
      return false;
    case ScriptStep::Clock:
      clock = static_cast<uint32_t>(s.a);
      return false;
    case ScriptStep::MaxAvail:
      maxAvail = static_cast<uint32_t>(s.a);
      return false;
    case ScriptStep::Close:
      closeRequested = true;
      return false;
    case ScriptStep::NoVideo:
      failVideo = true;
      return false;
    case ScriptStep::Args:
    case ScriptStep::Drag:  // taken as its moves
      return false;
  }
  return false;
}

// The clock, the heap figure, the close button and the driver opening are read between
// polls. Such a read takes the steps that answer it (clock, maxavail, close, novideo) when
// they come next and the step before them has been held for its polls, so a recording can
// give each read its own value.
void ScriptMachine::Reach() {
  while (hold <= 0 && steps.Peek()) {
    const ScriptStep::Kind k = steps.Peek()->kind;
    if (k != ScriptStep::Clock && k != ScriptStep::MaxAvail && k != ScriptStep::Close &&
        k != ScriptStep::NoVideo)
      return;
    Apply(steps.Take());
  }
}

uint16_t ScriptMachine::MouseX() {
  // Every read is a poll of its own: at 20 polls a step, a loop that reads x, y, buttons and
  // KeyPressed once each sees the same step 5 times.
  Poll();
  return mouse.x;
}

uint16_t ScriptMachine::MouseY() {
  Poll();
  return mouse.y;
}

uint16_t ScriptMachine::MouseButtons() {
  Poll();
  return mouse.buttons;
}

bool ScriptMachine::KeyPressed() {
  Poll();
  return KeysQueued() > 0;
}

// With no key queued the player moves on to the next step at once, until a key comes or
// the script ends.
uint8_t ScriptMachine::ReadKey() {
  // Mouse steps passed over on the way to a key take effect without a poll seeing them. An
  // extended key such as 0, 75 takes two calls.
  Poll();
  while (KeysQueued() == 0) Advance();
  return keyQueue[keyHead++];
}

uint32_t ScriptMachine::Ticks() {
  Reach();
  return clock;
}

uint32_t ScriptMachine::MaxAvail() {
  Reach();
  return maxAvail;
}

bool ScriptMachine::TakeCloseRequest() {
  Reach();
  const bool r = closeRequested;
  closeRequested = false;
  return r;
}

void ScriptMachine::ConsoleLine(const std::string& line) {
  console.push_back(line);
  if (onConsole) onConsole(line);
}

std::string ScriptMachine::OutPath(const std::string& file) const { return InDir(outputDir, file); }

void ScriptMachine::Expect(const ScriptStep& s) const {
  const std::string path = InDir(inputDir, s.file);
  const std::string at = "line " + std::to_string(s.line) + ": expect " + s.file + ": ";
  std::ifstream f(path, std::ios::binary);
  const std::vector<uint8_t> want(std::istreambuf_iterator<char>(f), {});
  // A file that cannot be opened reads as empty and fails here too. The iterators leave the state
  // of f alone, so it still tells a failed opening from a wrong size.
  if (want.size() != dac.size() + screen.size())
    throw ExpectFailed(at + (f ? "not a screen dump" : "cannot read " + path));
  const uint8_t* wantScreen = want.data() + dac.size();
  for (size_t i = 0; i < screen.size(); i++)
    if (screen[i] != wantScreen[i])
      throw ExpectFailed(at + "pixel (" + std::to_string(i % ScreenW) + ", " +
                         std::to_string(i / ScreenW) + ") is " + std::to_string(screen[i]) +
                         ", the dump has " + std::to_string(wantScreen[i]));
  auto rgb = [](const uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ")";
  };
  for (size_t e = 0; e < 256; e++)
    if (!std::equal(&dac[3 * e], &dac[3 * e + 3], &want[3 * e]))
      throw ExpectFailed(at + "palette entry " + std::to_string(e) + " is " + rgb(&dac[3 * e]) +
                         ", the dump has " + rgb(&want[3 * e]));
}

void ScriptMachine::CheckRemaining() {
  while (steps.Peek())
    if (const ScriptStep s = steps.Take(); s.kind == ScriptStep::Expect) Expect(s);
}

void ScriptMachine::WriteShot(const std::string& path) const {
  WritePng(path, screen.data(), dac.data());
}

void ScriptMachine::WriteDump(const std::string& path) const {
  // ExpectFailed is a runtime_error too, so a caller that tells the two apart must catch it first.
  if (!WriteScreenDump(*this, path).ok()) throw std::runtime_error("cannot write " + path);
}

}  // namespace kyvo
