// export: the objects as an 8-bit indexed PNG sheet (or one PNG each), with its frame list
// and Tiled tileset.
#include "formats/sheet.h"

#include <filesystem>

#include "convert/convert.h"

namespace kyvo::convert {

void Export(const ExportOptions& o) {
  const std::vector<ImageBlock> blocks = LoadObjects(o.objects);
  const ChosenColours chosen = ChosenPalette(o.palette, o.objects);
  const VGAPaletteType& pal = chosen.pal;
  if (!o.gif.empty()) {
    ExportGif(o, blocks, pal);
    return Tell(chosen.note);
  }
  const SheetOptions layout{o.columns, o.margin, o.spacing, o.background, o.transparent, o.scale};
  if (o.split.empty()) {
    auto files = MakeSheet(blocks, pal, layout, Stem(o.objects), o.sheet, o.data, o.tileset);
    if (!files.ok()) Fail(files.error);
    SaveAll(*files);
    return Tell(chosen.note);
  }
  auto files = MakeSplit(blocks, pal, layout, Stem(o.objects), o.split);
  if (!files.ok()) Fail(files.error);
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool made = fs::create_directory(o.split, ec);
  if (ec) throw Failure{"cannot write " + o.split, ec.message()};
  if (!fs::is_directory(o.split)) throw Failure{"cannot write " + o.split, "not a directory"};
  try {
    SaveAll(*files);
  } catch (const Failure&) {
    if (made) fs::remove(o.split, ec);  // a folder of its own goes with the files
    throw;
  }
  Tell(chosen.note);
}

}  // namespace kyvo::convert
