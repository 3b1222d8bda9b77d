// export: the objects as an 8-bit indexed PNG sheet (or one PNG each), with its frame list
// and Tiled tileset.
#include "formats/sheet.h"

#include <charconv>
#include <filesystem>

#include "convert/convert.h"

namespace kyvo::convert {
namespace {

// --tag NAME:FROM-TO, the frames counted from 0.
FrameTag ParseTag(const std::string& tag) {
  // The last colon splits, and the dash is sought only after it, so a name may hold both:
  // "run-left:4-7" gives the name "run-left" and frames 4 to 7.
  const size_t colon = tag.rfind(':'), dash = tag.find('-', colon + 1);
  FrameTag t;
  // from_chars stops at the first character it cannot use and accepts a minus, so "4x", "-1", an
  // empty part and a number too large for 64 bits each need their own test.
  auto number = [&](size_t from, size_t to, int64_t& out) {
    const char *first = tag.data() + from, *last = tag.data() + to;
    const auto r = std::from_chars(first, last, out);
    return first != last && *first != '-' && r.ec == std::errc() && r.ptr == last;
  };
  // The positions are tested first: number() may run only once colon and dash are known to exist.
  if (colon == std::string::npos || colon == 0 || dash == std::string::npos ||
      !number(colon + 1, dash, t.from) || !number(dash + 1, tag.size(), t.to))
    throw Failure{"--tag " + tag, "not of the form NAME:FROM-TO", UsageError};
  // Equal ends are allowed: "jump:3-3" is a tag of one frame.
  if (t.from > t.to) throw Failure{"--tag " + tag, "FROM is after TO", UsageError};
  t.name = tag.substr(0, colon);
  return t;
}

}  // namespace

void Export(const ExportOptions& o) {
  // Filled by position, so the order must follow SheetOptions' fields; two swapped numbers would
  // still compile.
  SheetOptions layout{o.columns, o.margin, o.spacing, o.background, o.transparent, o.scale};
  layout.hash = o.dataFormat == "hash";
  for (const std::string& t : o.tags) {
    layout.tags.push_back(ParseTag(t));
    // PixiJS's animations are keyed by name: a second one would silently replace the first.
    for (size_t i = 0; i + 1 < layout.tags.size(); i++)
      if (layout.tags[i].name == layout.tags.back().name)
        throw Failure{"--tag " + t, "a tag named " + layout.tags[i].name + " is given before",
                      UsageError};
  }
  const std::vector<ImageBlock> blocks = LoadObjects(o.objects);
  const ChosenColours chosen = ChosenPalette(o.palette, o.objects);
  const VGAPaletteType& pal = chosen.pal;
  if (!o.gif.empty()) {
    CheckNotInputs({o.gif}, {o.objects, o.palette});
    ExportGif(o, blocks, pal);
    // The note comes only after the file is written, so a failed export shows just its error.
    return Tell(chosen.note);
  }
  if (o.split.empty()) {
    // All the files are built in memory before the first is saved.
    auto files = MakeSheet(blocks, pal, layout, Stem(o.objects), o.sheet, o.data, o.tileset);
    if (!files.ok()) Fail(files.error);
    CheckNotInputs({o.sheet, o.data, o.tileset}, {o.objects, o.palette});
    SaveAll(*files);
    return Tell(chosen.note);
  }
  auto files = MakeSplit(blocks, pal, layout, Stem(o.objects), o.split);
  if (!files.ok()) Fail(files.error);
  std::vector<std::string> paths;
  for (const OutputFile& f : *files) paths.push_back(f.path);
  CheckNotInputs(paths, {o.objects, o.palette});
  namespace fs = std::filesystem;
  std::error_code ec;
  // False without an error means the folder was already there. Only a folder made here may be
  // removed again if saving fails.
  const bool made = fs::create_directory(o.split, ec);
  if (ec) throw Failure{"cannot write " + o.split, ec.message()};
  if (!fs::is_directory(o.split)) throw Failure{"cannot write " + o.split, "not a directory"};
  try {
    SaveAll(*files);
  } catch (const Failure&) {
    // The form with ec does not throw, so trouble in removing the folder cannot displace the
    // failure being passed on. remove takes only an empty folder.
    if (made) fs::remove(o.split, ec);  // a folder of its own goes with the files
    throw;
  }
  Tell(chosen.note);
}

}  // namespace kyvo::convert
