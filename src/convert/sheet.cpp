// export: the objects as an 8-bit indexed PNG sheet (or one PNG each), with its frame list
// and Tiled tileset.
#include "formats/sheet.h"

#include <filesystem>

#include "convert/convert.h"

namespace kyvo::convert {

void Export(const ExportOptions& o) {
  const std::vector<ImageBlock> blocks = LoadObjects(o.objects);
  const VGAPaletteType pal = ChosenPalette(o.palette);
  const SheetOptions layout{o.columns, o.margin, o.spacing, o.background, o.transparent, o.scale};
  if (o.split.empty()) {
    auto files = MakeSheet(blocks, pal, layout, Stem(o.objects), o.sheet, o.data, o.tileset);
    if (!files.ok()) Fail(files.error);
    CheckFolders({o.sheet, o.data, o.tileset});
    return SaveAll(*files);
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directory(o.split, ec);
  if (ec) throw Failure{"cannot write " + o.split, ec.message()};
  if (!fs::is_directory(o.split)) throw Failure{"cannot write " + o.split, "not a directory"};
  auto files = MakeSplit(blocks, pal, layout, Stem(o.objects), o.split);
  if (!files.ok()) Fail(files.error);
  for (const OutputFile& f : *files) Save(f.path, f.bytes);
}

}  // namespace kyvo::convert
