// kyvo: the editor in a real window.
#include "editor/kyvo.h"

#include <memory>

#include "base/save.h"
#include "machine/record/recorder.h"
#include "machine/sdl/sdl_machine.h"

int main(int argc, char** argv) {
  kyvo::IgnoreFileSizeSignal();
  // The program's own name is left out.
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<kyvo::Machine> machine;
  if (auto record = kyvo::RecordOptionsFromEnvironment(args))
    machine = std::make_unique<kyvo::Recording<kyvo::SdlMachine>>(std::move(*record));
  else
    machine = std::make_unique<kyvo::SdlMachine>();
  // The editor works on a reference to the machine; declared after it, the editor is destroyed
  // first, so the machine outlives it.
  auto editor = std::make_unique<kyvo::Kyvo>(*machine, args);
  return editor->Run();
}
