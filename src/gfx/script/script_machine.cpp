#include "gfx/script/script_machine.h"

#include <cstdio>
#include <fstream>

#include "gfx/png.h"

namespace kyvo {

void ScriptMachine::Load(const std::string& script) { Append(ParseScript(script)); }

void ScriptMachine::Append(std::vector<ScriptStep> more) {
  steps.insert(steps.end(), more.begin(), more.end());
}

bool ScriptMachine::OpenVideo() {
  if (noVideo) return false;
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
    if (next >= steps.size()) throw InputEnded{};
    const ScriptStep& s = steps[next++];
    heldPolls = 0;
    holdKeys = false;
    hold = defaultPolls;
    switch (s.kind) {
      case ScriptStep::Move: mouse.MoveToPixel(s.a, s.b); return;
      case ScriptStep::Units:
        mouse.SetPos(static_cast<uint16_t>(std::clamp(s.a, 0, 65535)),
                     static_cast<uint16_t>(std::clamp(s.b, 0, 65535)));
        return;
      case ScriptStep::Down: mouse.buttons |= static_cast<uint16_t>(s.a); return;
      case ScriptStep::Up: mouse.buttons = 0; return;
      case ScriptStep::Keys:
        if (keyHead == keyQueue.size()) {
          keyQueue.clear();
          keyHead = 0;
        }
        keyQueue.insert(keyQueue.end(), s.keys.begin(), s.keys.end());
        holdKeys = true;
        return;
      case ScriptStep::Wait:
        if (s.a >= 0) hold = s.a;
        return;
      case ScriptStep::Sleep: clock += static_cast<uint32_t>(s.a); break;
      case ScriptStep::Polls: defaultPolls = s.a; break;
      case ScriptStep::Shot: WriteShot(OutPath(s.file)); break;
      case ScriptStep::Dump: WriteDump(OutPath(s.file)); break;
    }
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

void ScriptMachine::ConsoleLine(const std::string& line) {
  console.push_back(line);
  if (onConsole) onConsole(line);
}

std::string ScriptMachine::OutPath(const std::string& file) const {
  if (outputDir.empty() || (!file.empty() && file[0] == '/')) return file;
  return outputDir + "/" + file;
}

void ScriptMachine::WriteShot(const std::string& path) const {
  WritePng(path, screen.data(), dac.data());
}

void ScriptMachine::WriteDump(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(dac.data()), dac.size());
  f.write(reinterpret_cast<const char*>(screen.data()), screen.size());
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace kyvo
