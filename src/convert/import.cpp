// import: a sheet cut into objects, cell by cell or frame by frame.
#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string_view>

#include "convert/convert.h"
#include "formats/picture.h"
#include "formats/kyvfile.h"

namespace kyvo::convert {
namespace {

// A side of --grid: one to four digits.
int Side(std::string_view s) {
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = 10 * v + (c - '0');
  }
  return v;
}

// "WxH" with even sides of 2 to 64, as the editor's objects have.
Grid ParseGrid(const ImportOptions& o) {
  const size_t x = o.grid.find_first_of("xX");
  const int w = x == std::string::npos ? -1 : Side(std::string_view(o.grid).substr(0, x));
  const int h = x == std::string::npos ? -1 : Side(std::string_view(o.grid).substr(x + 1));
  if (w < 0 || h < 0) throw Failure{"--grid " + o.grid, "not of the form WxH", UsageError};
  if (!ObjectSideFits(w) || !ObjectSideFits(h)) throw Failure{"--grid " + o.grid, ObjectSideRule};
  return Grid{w, h, o.margin, o.spacing};
}

// The frames of --data. Each lies in PICTURE when it is given, else in the picture its list
// names, found from the list's folder as a game finds it.
std::vector<Frame> ReadFrames(const ImportOptions& o) {
  auto bytes = ReadWholeFile(o.data);
  if (!bytes.ok()) Fail(bytes.error);
  auto frames = ReadFrameList(*bytes, o.data);
  if (!frames.ok()) Fail(frames.error);
  if (frames->empty()) throw Failure{o.data, "no frames"};
  const std::filesystem::path dir = std::filesystem::path(o.data).parent_path();
  std::set<std::string> named;
  for (Frame& f : *frames) {
    named.insert(f.image);
    if (!o.picture.empty())
      f.image = o.picture;
    else if (!f.image.empty())
      f.image = (dir / f.image).string();  // a name from the root stays as it is
  }
  if (o.picture.empty() && named.contains(""))
    throw Failure{o.data, "names no picture (\"meta\": {\"image\": ...}); give PICTURE",
                  UsageError};
  if (!o.picture.empty() && named.size() > 1)
    throw Failure{o.data,
                  "its frames lie in " + std::to_string(named.size()) +
                      " pictures, found beside it; leave PICTURE out",
                  UsageError};
  return std::move(*frames);
}

// Cell i of a grid of that many columns, row by row.
Frame GridCell(const Grid& g, int64_t columns, int64_t i, const std::string& image) {
  Frame f;
  f.x = g.X(i % columns), f.y = g.Y(i / columns);
  f.w = f.sourceW = g.cellW, f.h = f.sourceH = g.cellH;
  f.image = image;
  return f;
}

// A picture's pixels as indices of the objects' palette.
struct Indices {
  std::string path;
  int64_t width = 0, height = 0;
  std::vector<uint8_t> index;
};

// Another picture of a multiatlas, in the palette the first one gave: one that holds the first
// one's palette keeps its indices, the others are matched to it. A clear pixel stays clear.
Indices LaterPicture(const ImportOptions& o, const std::string& path, const Picture& first,
                     const VGAPaletteType& pal) {
  auto read = ReadPicture(path);
  if (!read.ok()) Fail(read.error);
  Picture& pic = *read;
  const int clear =
      first.indexed && first.transparentIndex >= 0 ? first.transparentIndex : o.transparent;
  if (!pic.indexed)
    return {path, pic.width, pic.height, MapToPalette(pic, pal, static_cast<uint8_t>(clear))};
  if (!first.indexed || pic.palette != first.palette) {
    NearestColour nearest(pal);
    std::array<uint8_t, 256> to{};
    for (size_t i = 0; i < to.size(); i++) {
      const Rgb8 c = i < pic.palette.size() ? pic.palette[i] : Rgb8{};
      to[i] = static_cast<int>(i) == pic.transparentIndex ? static_cast<uint8_t>(clear)
                                                          : nearest(c.r, c.g, c.b);
    }
    for (uint8_t& v : pic.index) v = to[v];
  }
  return {path, pic.width, pic.height, std::move(pic.index)};
}

// The frames (or the grid's cells, made as they are taken) from --first on, checked and cut
// into objects one by one; frames of odd sides are padded, and named in one warning.
std::vector<ImageBlock> Cut(const ImportOptions& o, const std::vector<Frame>& frames,
                            const Grid& grid, const Picture& first, const VGAPaletteType& pal,
                            Indices sheet) {
  int64_t columns = 0, cells = static_cast<int64_t>(frames.size());
  if (frames.empty()) {
    columns = Grid::Fit(sheet.width, grid.margin, grid.cellW, grid.spacing);
    cells = columns * Grid::Fit(sheet.height, grid.margin, grid.cellH, grid.spacing);
    if (cells == 0)
      throw Failure{o.picture, "no cell of " + o.grid + " fits in the picture of " +
                                   SizeText(sheet.width, sheet.height)};
  }
  auto units = [&](size_t n) {
    return o.grid.empty() ? Plural(n, "frame", "frames") + " of " + o.data
                          : Plural(n, "cell", "cells") + " of " + o.grid;
  };
  if (o.first >= cells)
    throw Failure{"--first " + std::to_string(o.first), "the picture has " + units(cells)};
  const int64_t taken = o.count < 0 ? cells - o.first : std::min<int64_t>(o.count, cells - o.first);
  if (taken > static_cast<int64_t>(MaxFileObjects))
    throw Failure{o.picture, units(taken) +
                                 " are more than the 256 objects of an object file; choose them "
                                 "with --first and --count"};

  std::vector<ImageBlock> blocks;
  std::string padded;
  int paddings = 0;
  for (int64_t c = o.first; c < o.first + taken; c++) {
    const Frame f =
        frames.empty() ? GridCell(grid, columns, c, o.picture) : frames[static_cast<size_t>(c)];
    if (f.image != sheet.path) sheet = LaterPicture(o, f.image, first, pal);
    const std::string label = FrameLabel(static_cast<size_t>(c), f);
    if (const std::string fault = FrameFault(f, sheet.width, sheet.height); !fault.empty())
      throw Failure{o.data, label + " " + fault};
    ImageBlock b =
        CutFrame(f, sheet.index.data(), sheet.width, static_cast<uint8_t>(o.transparent));
    const bool empty =
        std::all_of(b.begin() + 4, b.end() - 2, [&](uint8_t v) { return v == o.skipEmpty; });
    if (empty) continue;
    if (f.sourceW % 2 != 0 || f.sourceH % 2 != 0) padded += (paddings++ ? ", " : "") + label;
    blocks.push_back(std::move(b));
  }
  if (paddings > 0)
    Warn(o.data, padded + (paddings == 1 ? " has an odd side" : " have odd sides") +
                     ", made even by a column or row of index " + std::to_string(o.transparent));
  if (blocks.empty())
    throw Failure{o.picture,
                  "every cell taken is empty (all index " + std::to_string(o.skipEmpty) + ")"};
  return blocks;
}

}  // namespace

void Import(const ImportOptions& given) {
  if (given.grid.empty() == given.data.empty())
    throw Failure{"import", "--grid WxH or --data FRAMES.json is needed, not both", UsageError};
  if (given.picture.empty() && given.data.empty())
    throw Failure{"import", "PICTURE is needed with --grid", UsageError};
  // A bad grid is refused before any file is read.
  const Grid grid = given.grid.empty() ? Grid{} : ParseGrid(given);
  const std::string paletteOut = given.paletteOut.empty() && given.ownPalette
                                     ? PaletteBeside(given.objects)
                                     : given.paletteOut;
  const PaletteFormat* out = paletteOut.empty() ? nullptr : &PaletteFormatFor(paletteOut, "", true);
  const std::vector<Frame> frames = given.data.empty() ? std::vector<Frame>{} : ReadFrames(given);
  // The picture of the first frame taken, when the frame list names it.
  ImportOptions o = given;
  if (!frames.empty()) o.picture = frames[std::min<size_t>(o.first, frames.size() - 1)].image;
  auto read = ReadPicture(o.picture);
  if (!read.ok()) Fail(read.error);
  Picture& pic = *read;

  ImportColours colours = PictureColours(o, pic);

  std::set<std::string> pictures{o.picture};
  for (const Frame& f : frames) pictures.insert(f.image);
  std::vector<std::string> inputs{o.data, o.palette};
  inputs.insert(inputs.end(), pictures.begin(), pictures.end());
  const std::vector<ImageBlock> blocks =
      Cut(o, frames, grid, pic, colours.pal,
          Indices{o.picture, pic.width, pic.height, std::move(colours.index)});
  // Both files are made before either is written, and replaced as one save.
  std::vector<OutputFile> files = {{o.objects, EncodeObjectFile(blocks)}};
  if (out) files.push_back({paletteOut, EncodePalette(paletteOut, *out, colours.pal)});
  CheckNotInputs({o.objects, paletteOut}, inputs);
  SaveAll(files);
  Tell(colours.note);
}

}  // namespace kyvo::convert
