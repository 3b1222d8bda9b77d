// kyvo in a web page: the editor on the browser machine, in a folder kept in the browser's
// storage. After a quit, or once another tab has taken the folder over, the page offers to
// start it again; the module stays alive.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editor/kyvo.h"
#include "formats/kyvfile.h"
#include "formats/sheet.h"
#include "machine/web/web_machine.h"
#include "ui/dirlist.h"

namespace {

// The program's folder: its current directory and HOME (the file selector's "~").
constexpr const char* Folder = "/kyvo";

EM_ASYNC_JS(void, PageOpenFolder, (const char* dir),
            { await Module.kyvo.openFolder(UTF8ToString(dir)); });
// Resolves when the user asks for KYVO again.
EM_ASYNC_JS(void, PageEnded, (int code), { await Module.kyvo.ended(code); });
EM_JS(void, PageFailed, (const char* what), { Module.kyvo.failed(UTF8ToString(what)); });

// The page's Export sheet: the object file last saved or loaded, in the colours on the screen,
// as kyvo-convert export NAME.KYV -o NAME.png --data NAME.json writes it, beside the file.
std::string ExportSheet(const kyvo::Machine& m) {
  namespace fs = std::filesystem;
  if (m.document.empty()) return "!Save or load an object file in KYVO first.";
  const fs::path file = m.document;
  auto blocks = kyvo::ReadObjectFile(file.string());
  if (!blocks.ok()) return "!" + blocks.error.file + ": " + blocks.error.Reason();
  kyvo::VGAPaletteType pal{};
  std::copy(m.dac.begin(), m.dac.end(), reinterpret_cast<uint8_t*>(pal.data()));
  const std::string stem = (file.parent_path() / file.stem()).string();
  auto files =
      kyvo::MakeSheet(*blocks, pal, {}, file.stem().string(), stem + ".png", stem + ".json");
  if (!files.ok()) return "!" + files.error.file + ": " + files.error.Reason();
  std::vector<kyvo::FileBytes> all;
  for (const kyvo::OutputFile& f : *files) all.push_back({f.path, f.bytes});
  if (auto r = kyvo::WriteFilesSafely(all); !r.ok())
    return "!Cannot write " + r.error.file.substr(r.error.file.rfind('/') + 1) + ": " +
           r.error.Reason();
  std::string names;
  for (const kyvo::OutputFile& f : *files) names += f.path + "\n";
  return names;
}

}  // namespace

// Only the folder is kept: the file selector shows nothing above it.
std::string kyvo::TopDir() { return std::string(Folder) + "/"; }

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
      machine.exportSheet = [&machine] { return ExportSheet(machine); };
      auto editor = std::make_unique<kyvo::Kyvo>(machine, std::vector<std::string>{});
      code = editor->Run();
    } catch (const kyvo::InputEnded&) {
      // Another tab took the folder over: the page says so, the screen stays as it was.
    } catch (const std::exception& e) {
      PageFailed(e.what());
      code = 255;
    }
    PageEnded(code);
  }
}
