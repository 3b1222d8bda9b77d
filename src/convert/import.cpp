// import: a sheet cut into objects, row by row.
#include <algorithm>
#include <string_view>

#include "convert/convert.h"
#include "formats/picture.h"
#include "objects/kyvfile.h"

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

// A rectangle of the picture that becomes one object.
struct Cut {
  int64_t x = 0, y = 0;
  int w = 0, h = 0;
};

// Every whole cell of the grid, row by row.
std::vector<Cut> GridCuts(const ImportOptions& o, const Grid& g, const Picture& pic) {
  const int64_t columns = Grid::Fit(pic.width, g.margin, g.cellW, g.spacing);
  const int64_t cells = columns * Grid::Fit(pic.height, g.margin, g.cellH, g.spacing);
  if (cells == 0)
    throw Failure{o.picture, "no cell of " + o.grid + " fits in the picture of " +
                                 std::to_string(pic.width) + " x " + std::to_string(pic.height)};
  std::vector<Cut> cuts;
  for (int64_t c = 0; c < cells; c++)
    cuts.push_back({g.X(c % columns), g.Y(c / columns), g.cellW, g.cellH});
  return cuts;
}

// The frames of a frame list, each an object's size and inside the picture.
std::vector<Cut> FrameCuts(const ImportOptions& o, const Picture& pic) {
  auto bytes = ReadWholeFile(o.data);
  if (!bytes.ok()) Fail(bytes.error);
  auto frames = ReadFrameList(*bytes, o.data);
  if (!frames.ok()) Fail(frames.error);
  std::vector<Cut> cuts;
  for (const Frame& f : *frames) {
    const std::string frame = "frame " + std::to_string(cuts.size()) + " (" + f.name + ")";
    if (!ObjectSideFits(f.w) || !ObjectSideFits(f.h))
      throw Failure{o.data, frame + " is " + std::to_string(f.w) + " x " + std::to_string(f.h) +
                                "; " + ObjectSideRule};
    if (f.x + f.w > pic.width || f.y + f.h > pic.height)
      throw Failure{o.data, frame + " does not fit in the picture of " + std::to_string(pic.width) +
                                " x " + std::to_string(pic.height)};
    cuts.push_back({f.x, f.y, static_cast<int>(f.w), static_cast<int>(f.h)});
  }
  if (cuts.empty()) throw Failure{o.data, "no frames"};
  return cuts;
}

}  // namespace

void Import(const ImportOptions& o) {
  if (o.grid.empty() == o.data.empty())
    throw Failure{"import", "--grid WxH or --data FRAMES.json is needed, not both", UsageError};
  // A bad grid is refused before any file is read.
  const Grid grid = o.grid.empty() ? Grid{} : ParseGrid(o);
  const std::string paletteOut =
      o.paletteOut.empty() && o.ownPalette ? PaletteBeside(o.objects) : o.paletteOut;
  const PaletteFormat* out = paletteOut.empty() ? nullptr : &PaletteFormatFor(paletteOut, "", true);
  auto read = ReadPicture(o.picture);
  if (!read.ok()) Fail(read.error);
  const Picture& pic = *read;

  const ImportColours colours = PictureColours(o, pic);
  const std::vector<uint8_t>& index = colours.index;

  const std::vector<Cut> cuts = o.grid.empty() ? FrameCuts(o, pic) : GridCuts(o, grid, pic);
  const int64_t cells = static_cast<int64_t>(cuts.size());
  const std::string unit = o.grid.empty() ? "frames of " + o.data : "cells of " + o.grid;
  if (o.first >= cells)
    throw Failure{"--first " + std::to_string(o.first),
                  "the picture has " + std::to_string(cells) + " " + unit};
  const int64_t taken = o.count < 0 ? cells - o.first : std::min<int64_t>(o.count, cells - o.first);
  if (taken > static_cast<int64_t>(MaxFileObjects))
    throw Failure{o.picture, std::to_string(taken) + " " + unit +
                                 " are more than the 256 objects of an object file; choose them "
                                 "with --first and --count"};

  std::vector<ImageBlock> blocks;
  for (int64_t c = o.first; c < o.first + taken; c++) {
    const Cut& k = cuts[static_cast<size_t>(c)];
    ImageBlock b = NewBlock(static_cast<uint32_t>(k.w), static_cast<uint32_t>(k.h));
    for (int r = 0; r < k.h; r++)
      std::copy_n(index.begin() + (k.y + r) * pic.width + k.x, k.w, b.begin() + 4 + r * k.w);
    const bool empty =
        std::all_of(b.begin() + 4, b.end() - 2, [&](uint8_t v) { return v == o.skipEmpty; });
    if (!empty) blocks.push_back(std::move(b));
  }
  if (blocks.empty())
    throw Failure{o.picture,
                  "every cell taken is empty (all index " + std::to_string(o.skipEmpty) + ")"};
  // Both files are made before either is written, and replaced as one save.
  std::vector<OutputFile> files = {{o.objects, EncodeObjectFile(blocks)}};
  if (out) files.push_back({paletteOut, EncodePalette(paletteOut, *out, colours.pal)});
  SaveAll(files);
  Tell(colours.note);
}

}  // namespace kyvo::convert
