// kyvo: the editor in a real window.
#include <memory>

#include "editor/kyvo.h"
#include "gfx/sdl/sdl_machine.h"

int main(int argc, char** argv) {
  auto machine = std::make_unique<kyvo::SdlMachine>();
  auto editor = std::make_unique<kyvo::Kyvo>(*machine, std::vector<std::string>(argv + 1, argv + argc));
  return editor->Run();
}
