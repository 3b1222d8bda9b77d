// The script machine: the steps taken as the program polls, and the screen files of the shot,
// dump and expect steps.
#include "machine/script/script_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "formats/png.h"

namespace kyvo {
namespace {

// The parts to an open file, which is closed; name is for the error.
IoResult<bool> WriteAndClose(int fd, std::initializer_list<std::span<const uint8_t>> parts,
                             const std::string& name) {
  IoResult<bool> r = true;
  for (auto part : parts)
    if (r.ok()) r = WriteAll(fd, part, false, name);
  if (close(fd) != 0 && r.ok()) return IoError{"close", name, errno};
  return r;
}

// A shot or dump file, opened without waiting: a FIFO that nobody reads would hold the run for
// ever, and a FIFO, a folder or a device is no file for a screen. It is emptied only once it
// is known to be a regular file.
IoResult<int> OpenScreenFile(const std::string& path) {
  struct stat st {};
  auto refused = [&] {
    const char* what = S_ISFIFO(st.st_mode)                         ? "a FIFO, "
                       : S_ISDIR(st.st_mode)                        ? "a folder, "
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device, "
                                                                    : "";
    return IoError{"create", path, 0, std::string(what) + "not a regular file"};
  };
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int e = errno;  // ENXIO: a FIFO that nobody reads
    if ((e == ENXIO || e == EISDIR) && stat(path.c_str(), &st) == 0) return refused();
    return IoError{"create", path, e};
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return refused();
  }
  if (ftruncate(fd, 0) != 0) {
    const int e = errno;
    close(fd);
    return IoError{"create", path, e};
  }
  return fd;
}

// A shot or dump; a failure ends the run with one line.
void WriteScreenFile(const std::string& path, std::span<const uint8_t> a,
                     std::span<const uint8_t> b = {}) {
  IoResult<int> fd = OpenScreenFile(path);
  IoResult<bool> r = fd.ok() ? WriteAndClose(*fd, {a, b}, path) : fd.error;
  if (!r.ok()) throw StepFailed("cannot write " + path + ": " + r.error.Reason());
}

// A relative file name taken from dir ("" = the current directory).
std::string InDir(const std::string& dir, const std::string& file) {
  if (dir.empty() || (!file.empty() && file[0] == '/')) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

}  // namespace

IoResult<bool> WriteScreenDump(const Machine& m, int fd, const std::string& name) {
  return WriteAndClose(fd, {m.dac, m.screen}, name);
}

ScriptMachine::ScriptMachine(std::string script) {
  if (auto r = Load(std::move(script)); !r.ok()) {
    std::fprintf(stderr, "ScriptMachine: %s\n", r.error.Reason().c_str());
    std::abort();
  }
}

IoResult<bool> ScriptMachine::Load(std::string script) {
  auto words = steps.Add(std::move(script));
  if (!words.ok()) return words.error;
  if (*words) {
    hasArgs = true;
    args = std::move(**words);
  }
  return true;
}

bool ScriptMachine::OpenVideo() {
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
  // Read without waiting: a FIFO is no dump.
  static const char notADump[] = "not a screen dump";
  const auto file = ReadWholeFile(path, dac.size() + screen.size(), notADump);
  if (!file.ok())
    throw StepFailed(at + (file.error.why == notADump ? notADump : "cannot read " + path));
  const std::vector<uint8_t>& want = *file;
  if (want.size() != dac.size() + screen.size()) throw StepFailed(at + notADump);
  const uint8_t* wantScreen = want.data() + dac.size();
  for (size_t i = 0; i < screen.size(); i++)
    if (screen[i] != wantScreen[i])
      throw StepFailed(at + "pixel (" + std::to_string(i % ScreenW) + ", " +
                       std::to_string(i / ScreenW) + ") is " + std::to_string(screen[i]) +
                       ", the dump has " + std::to_string(wantScreen[i]));
  auto rgb = [](const uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ")";
  };
  for (size_t e = 0; e < 256; e++)
    if (!std::equal(&dac[3 * e], &dac[3 * e + 3], &want[3 * e]))
      throw StepFailed(at + "palette entry " + std::to_string(e) + " is " + rgb(&dac[3 * e]) +
                       ", the dump has " + rgb(&want[3 * e]));
}

void ScriptMachine::CheckRemaining() {
  while (steps.Peek())
    if (const ScriptStep s = steps.Take(); s.kind == ScriptStep::Expect) Expect(s);
}

void ScriptMachine::WriteShot(const std::string& path) const {
  auto png = EncodeScreenPng(ScreenW, ScreenH, screen.data(), dac.data());
  if (!png.ok()) throw StepFailed("cannot write " + path + ": " + png.error.Reason());
  WriteScreenFile(path, *png);
}

void ScriptMachine::WriteDump(const std::string& path) const { WriteScreenFile(path, dac, screen); }

}  // namespace kyvo
