// import: a sheet cut into objects, row by row.
#include <algorithm>
#include <string_view>

#include "convert/convert.h"
#include "convert/sheet.h"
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
  auto fits = [](int n) { return n % 2 == 0 && n >= 2 && n <= static_cast<int>(MaxObjectSide); };
  if (!fits(w) || !fits(h)) throw Failure{"--grid " + o.grid, "sides must be even, 2 to 64"};
  return Grid{w, h, o.margin, o.spacing};
}

}  // namespace

void Import(const ImportOptions& o) {
  const Grid g = ParseGrid(o);
  const PaletteFormat* out =
      o.paletteOut.empty() ? nullptr : &PaletteFormatFor(o.paletteOut, "", true);
  auto read = ReadPicture(o.picture);
  if (!read.ok()) Fail(read.error);
  const Picture& pic = *read;

  // An indexed picture keeps its indices and brings its own colours; others are matched to
  // the palette.
  VGAPaletteType pal{};
  if (pic.indexed) {
    if (!o.palette.empty()) Warn(o.palette, "not used: " + o.picture + " keeps its own indices");
    const PaletteRead r = FromLevels8(pic.palette, pal);
    if (!o.paletteOut.empty() && r.changed > 0)
      Warn(o.picture, std::to_string(r.changed) + " of " + std::to_string(3 * r.count) +
                          " levels of its palette lose their low bits on the way to 6 bits");
  } else {
    pal = ChosenPalette(o.palette);
  }
  const std::vector<uint8_t> index = MapToPalette(pic, pal, static_cast<uint8_t>(o.transparent));

  const int64_t columns = Grid::Fit(pic.width, g.margin, g.cellW, g.spacing);
  const int64_t cells = columns * Grid::Fit(pic.height, g.margin, g.cellH, g.spacing);
  if (cells == 0)
    throw Failure{o.picture, "no cell of " + o.grid + " fits in the picture of " +
                                 std::to_string(pic.width) + " x " + std::to_string(pic.height)};
  if (o.first >= cells)
    throw Failure{"--first " + std::to_string(o.first),
                  "the picture has " + std::to_string(cells) + " cells of " + o.grid};
  const int64_t taken = o.count < 0 ? cells - o.first : std::min<int64_t>(o.count, cells - o.first);
  if (taken > static_cast<int64_t>(MaxFileObjects))
    throw Failure{o.picture, std::to_string(taken) + " cells of " + o.grid +
                                 " are more than the 256 objects of an object file; choose them "
                                 "with --first and --count"};

  std::vector<ImageBlock> blocks;
  for (int64_t c = o.first; c < o.first + taken; c++) {
    ImageBlock b = NewBlock(g.cellW, g.cellH);
    const int64_t x = g.X(c % columns), y = g.Y(c / columns);
    for (int r = 0; r < g.cellH; r++)
      std::copy_n(index.begin() + (y + r) * pic.width + x, g.cellW, b.begin() + 4 + r * g.cellW);
    const bool empty =
        std::all_of(b.begin() + 4, b.end() - 2, [&](uint8_t v) { return v == o.skipEmpty; });
    if (!empty) blocks.push_back(std::move(b));
  }
  if (blocks.empty())
    throw Failure{o.picture,
                  "every cell taken is empty (all index " + std::to_string(o.skipEmpty) + ")"};
  // Both files are made before either is written.
  const auto objects = ObjectFileBytes(blocks);
  const auto palette = out ? EncodePalette(o.paletteOut, *out, pal) : std::vector<uint8_t>{};
  CheckFolders({o.objects, o.paletteOut});
  Save(o.objects, objects);
  if (out) Save(o.paletteOut, palette);
}

}  // namespace kyvo::convert
