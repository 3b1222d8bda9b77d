// The export to a game engine: the objects as an indexed PNG sheet with its JSON frame list,
// in the palette on the screen, made by the same code as kyvo-convert's export.
#include <filesystem>

#include "editor/kyvo.h"
#include "formats/picture.h"
#include "formats/sheet.h"

namespace kyvo {

void Kyvo::ExportSheet() {
  SaveCurrent(Current);
  const std::string name =
      AskFileName("Export Sheet", ".PNG", "(and its .JSON frame list)", SheetName);
  if (!name.empty()) {
    std::vector<ImageBlock> blocks;
    for (const Pekerliste& node : Liste) blocks.push_back(node.Iconpeker);
    const std::string sheet = name + ".PNG", data = name + ".JSON";
    // The background colour is what is not part of an object, as transparent paste has it:
    // engines draw it clear.
    SheetOptions o;
    o.transparent = BackColor;
    auto files = MakeSheet(blocks, Pal, o, name, sheet, data);
    if (!files.ok()) {
      MessageBox({"Export Sheet", "Cannot make " + sheet, files.error.Reason()});
    } else if (auto w = WriteOutputFiles(*files); !w.ok()) {
      MessageBox({"Export Sheet",
                  MessageLine("Cannot write ", std::filesystem::path(w.error.file).filename()),
                  w.error.Reason()});
    } else {
      SheetName = name;
      const size_t n = blocks.size();
      MessageBox({"Export Sheet", "Wrote " + sheet + " and " + data,
                  Plural(n, "object", "objects") + ", background colour " +
                      std::to_string(BackColor) + " clear"});
    }
  }
  DrawBorders();
  ShowCurrent();
  Statusbar();
}

}  // namespace kyvo
