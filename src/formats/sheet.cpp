// Sheets: the objects laid out as one indexed PNG, or one PNG each, with their descriptions.
#include "formats/sheet.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "base/save.h"
#include "formats/palette.h"
#include "formats/picture.h"
#include "formats/png.h"

namespace kyvo {
namespace {

// Each pixel repeated k x k.
std::vector<uint8_t> Scaled(const std::vector<uint8_t>& px, int64_t w, int64_t h, int k) {
  // At scale 1 the result would equal the input, so the loops are skipped.
  if (k == 1) return px;
  std::vector<uint8_t> out(static_cast<size_t>(w * k * h * k));
  // Integer division maps k output columns and k output rows to one source pixel: with k 3, output
  // columns 3 to 5 all read source column 1.
  for (int64_t y = 0; y < h * k; y++)
    for (int64_t x = 0; x < w * k; x++) out[y * w * k + x] = px[(y / k) * w + x / k];
  return out;
}

// w and h are the final, scaled sides, and px must already hold w * h indices. An encoder failure
// is turned into a write error that names the path.
IoResult<std::vector<uint8_t>> Png(const std::string& path, int64_t w, int64_t h,
                                   const std::vector<uint8_t>& px, const VGAPaletteType& pal,
                                   int clear) {
  auto png = EncodeIndexedPng(static_cast<int>(w), static_cast<int>(h), px.data(),
                              EncodeSvp(pal).data(), clear);
  if (!png.ok()) return IoError{"write", "cannot write " + path, 0, png.error.Reason()};
  return png;
}

std::string FrameName(const std::string& stem, size_t i, bool numbered) {
  const std::string n = std::to_string(i);
  if (numbered) return n;
  // Padding to three digits keeps names in frame order up to 999: 7 gives _007 and 1000 stays
  // _1000. The size is compared before subtracting because it is unsigned, and 3 - 4 would wrap to
  // a huge count.
  return stem + "_" + std::string(n.size() < 3 ? 3 - n.size() : 0, '0') + n + ".png";
}

}  // namespace

IoResult<bool> WriteOutputFiles(const std::vector<OutputFile>& files) {
  std::vector<FileBytes> all;
  for (const OutputFile& f : files) all.push_back({f.path, f.bytes});
  return WriteFilesSafely(all);
}

IoResult<std::vector<OutputFile>> MakeSplit(const std::vector<ImageBlock>& blocks,
                                            const VGAPaletteType& pal, const SheetOptions& o,
                                            const std::string& stem, const std::string& dir) {
  std::vector<OutputFile> files;
  for (size_t i = 0; i < blocks.size(); i++) {
    const ImageBlock& b = blocks[i];
    const int64_t w = BlockWidth(b), h = BlockHeight(b);
    // A block's pixels start after its first 4 bytes, one index each, row by row.
    const std::vector<uint8_t> px(b.begin() + 4, b.begin() + 4 + w * h);
    const std::string path = (std::filesystem::path(dir) / FrameName(stem, i, false)).string();
    auto png = Png(path, w * o.scale, h * o.scale, Scaled(px, w, h, o.scale), pal, o.transparent);
    // The first failure discards the PNGs made so far, so the caller gets all the files or none.
    if (!png.ok()) return png.error;
    files.push_back({path, std::move(*png)});
  }
  return files;
}

IoResult<std::vector<OutputFile>> MakeSheet(const std::vector<ImageBlock>& blocks,
                                            const VGAPaletteType& pal, const SheetOptions& o,
                                            const std::string& stem, const std::string& sheetPath,
                                            const std::string& dataPath,
                                            const std::string& tilesetPath) {
  Grid g{0, 0, o.margin, o.spacing};
  bool oneSize = true;
  for (const ImageBlock& b : blocks) {
    oneSize = oneSize && BlockWidth(b) == BlockWidth(blocks[0]) &&
              BlockHeight(b) == BlockHeight(blocks[0]);
    // Width and height are maximised separately, so the cell may match no object: 16 x 8 and 8 x
    // 24 give cells of 16 x 24.
    g.cellW = std::max(g.cellW, static_cast<int>(BlockWidth(b)));
    g.cellH = std::max(g.cellH, static_cast<int>(BlockHeight(b)));
  }
  if (!tilesetPath.empty() && !oneSize)
    return IoError{"write", tilesetPath, 0,
                   "a tileset needs objects of one size, and " + stem +
                       " holds objects of more than one size"};
  const int64_t n = static_cast<int64_t>(blocks.size());
  for (const FrameTag& t : o.tags)
    if (t.from > t.to || t.to >= n)
      return IoError{"write", dataPath, 0,
                     "the tag " + t.name + " runs from frame " + std::to_string(t.from) + " to " +
                         std::to_string(t.to) + ", and the frames are 0 to " +
                         std::to_string(n - 1)};

  int64_t columns = o.columns;
  if (columns == 0)
    for (columns = 1; columns * columns < n;) columns++;
  const int64_t rows = (n + columns - 1) / columns;
  // X(columns) is where one more column would start, so it includes a spacing too many, which is
  // swapped for the closing margin. Margin 2, spacing 1 and four cells of 16 give 70 - 1 + 2 = 71.
  const int64_t w = g.X(columns) - g.spacing + g.margin, h = g.Y(rows) - g.spacing + g.margin;
  const int k = o.scale;
  // Checked on the scaled sides before any pixels are allocated.
  if (w * k > MaxSheetSide || h * k > MaxSheetSide)
    return IoError{"write", sheetPath, 0,
                   "the sheet would be " + SizeText(w * k, h * k) + " pixels, more than " +
                       std::to_string(MaxSheetSide) + " on a side"};

  // The background shows in margins, spacing, unused cells and whatever a smaller object leaves of
  // its cell. Pixels are laid out unscaled, while the figures in s are already multiplied by k.
  std::vector<uint8_t> px(static_cast<size_t>(w * h), static_cast<uint8_t>(o.background));
  Sheet s{sheetPath,
          w * k,
          h * k,
          k,
          static_cast<int>(columns),
          Grid{g.cellW * k, g.cellH * k, g.margin * k, g.spacing * k},
          {},
          o.hash,
          o.tags};
  for (int64_t i = 0; i < n; i++) {
    const ImageBlock& b = blocks[i];
    const int64_t bw = BlockWidth(b), bh = BlockHeight(b), x = g.X(i % columns),
                  y = g.Y(i / columns);
    // Each object sits at the top left of its cell, its rows copied one by one because the sheet's
    // rows are longer.
    for (int64_t r = 0; r < bh; r++)
      std::copy_n(b.begin() + 4 + r * bw, bw, px.begin() + (y + r) * w + x);
    // The frame records the object's own size, not the cell's.
    s.frames.push_back(
        {FrameName(stem, static_cast<size_t>(i), !o.tags.empty()), x * k, y * k, bw * k, bh * k});
  }
  auto png = Png(sheetPath, s.width, s.height, Scaled(px, w, h, k), pal, o.transparent);
  if (!png.ok()) return png.error;
  std::vector<OutputFile> files{{sheetPath, std::move(*png)}};
  if (!dataPath.empty()) files.push_back({dataPath, FrameList(s, dataPath)});
  if (!tilesetPath.empty()) files.push_back({tilesetPath, Tileset(s, tilesetPath, stem)});
  return files;
}

}  // namespace kyvo
