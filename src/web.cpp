// kyvo in a web page: the editor on the browser machine, in a folder kept in the browser's
// storage. After a quit the page offers to start it again; the module stays alive.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editor/kyvo.h"
#include "formats/sheet.h"
#include "gfx/web/web_machine.h"
#include "objects/kyvfile.h"

namespace {

// The program's folder: its current directory and HOME (the file selector's "~").
constexpr const char* Folder = "/kyvo";

EM_ASYNC_JS(void, PageOpenFolder, (const char* dir), {
  await Module.kyvo.openFolder(UTF8ToString(dir));
});
// Resolves when the user asks for KYVO again.
EM_ASYNC_JS(void, PageEnded, (int code), { await Module.kyvo.ended(code); });
EM_JS(void, PageFailed, (const char* what), { Module.kyvo.failed(UTF8ToString(what)); });

kyvo::WebMachine* running = nullptr;

}  // namespace

// The page's Export sheet: the object file last saved or loaded, in the colours on the screen,
// as kyvo-convert export NAME.KYV -o NAME.png --data NAME.json writes it, beside the file.
// Gives the names written, one a line, or a line starting with "!" that says why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kyvo_export_sheet() {
  static std::string answer;
  namespace fs = std::filesystem;
  if (!running || running->document.empty())
    return (answer = "!Save or load an object file in KYVO first.").c_str();
  const fs::path file = running->document;
  auto blocks = kyvo::ReadObjectFile(file.string());
  if (!blocks.ok()) return (answer = "!" + blocks.error.file + ": " + blocks.error.Reason()).c_str();
  kyvo::VGAPaletteType pal{};
  std::copy(running->dac.begin(), running->dac.end(), reinterpret_cast<uint8_t*>(pal.data()));
  const fs::path stem = file.parent_path() / file.stem();
  auto files = kyvo::MakeSheet(*blocks, pal, {}, file.stem().string(), stem.string() + ".png",
                               stem.string() + ".json");
  if (!files.ok()) return (answer = "!" + files.error.file + ": " + files.error.Reason()).c_str();
  std::vector<kyvo::FileBytes> all;
  for (const kyvo::OutputFile& f : *files) all.push_back({f.path, f.bytes});
  if (auto r = kyvo::WriteFilesSafely(all); !r.ok())
    return (answer = "!cannot write " + r.error.file + ": " + r.error.Reason()).c_str();
  answer.clear();
  for (const kyvo::OutputFile& f : *files) answer += f.path + "\n";
  return answer.c_str();
}

int main() {
  umask(022);  // the runtime starts with 0777: every file saved would get mode 0
  setenv("HOME", Folder, 1);
  setenv("PATH", Folder, 1);
  PageOpenFolder(Folder);
  for (;;) {
    int code = 0;
    chdir(Folder);
    try {
      kyvo::WebMachine machine;
      running = &machine;
      auto editor = std::make_unique<kyvo::Kyvo>(machine, std::vector<std::string>{});
      code = editor->Run();
    } catch (const std::exception& e) {
      PageFailed(e.what());
      code = 255;
    }
    running = nullptr;
    PageEnded(code);
  }
}
