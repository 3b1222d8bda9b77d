// export: the objects as an 8-bit indexed PNG sheet (or one PNG each), with its frame list
// and Tiled tileset.
#include "convert/sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "convert/convert.h"
#include "formats/picture.h"
#include "gfx/png.h"

namespace kyvo::convert {
namespace {

// Each pixel repeated k x k.
std::vector<uint8_t> Scaled(const std::vector<uint8_t>& px, int64_t w, int64_t h, int k) {
  if (k == 1) return px;
  std::vector<uint8_t> out(static_cast<size_t>(w * k * h * k));
  for (int64_t y = 0; y < h * k; y++)
    for (int64_t x = 0; x < w * k; x++) out[y * w * k + x] = px[(y / k) * w + x / k];
  return out;
}

std::vector<uint8_t> Png(const std::string& path, int64_t w, int64_t h,
                         const std::vector<uint8_t>& px, const VGAPaletteType& pal, int clear) {
  try {
    return EncodeIndexedPng(static_cast<int>(w), static_cast<int>(h), px.data(),
                            EncodeSvp(pal).data(), clear);
  } catch (const std::runtime_error& e) {
    throw Failure{"cannot write " + path, e.what()};
  }
}

std::string FrameName(const std::string& objects, size_t i) {
  char n[8];
  std::snprintf(n, sizeof n, "_%03zu", i);
  return Stem(objects) + n + ".png";
}

void Split(const ExportOptions& o, const std::vector<ImageBlock>& blocks,
           const VGAPaletteType& pal) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directory(o.split, ec);
  if (ec) throw Failure{"cannot write " + o.split, ec.message()};
  if (!fs::is_directory(o.split)) throw Failure{"cannot write " + o.split, "not a directory"};
  for (size_t i = 0; i < blocks.size(); i++) {
    const ImageBlock& b = blocks[i];
    const int64_t w = BlockWidth(b), h = BlockHeight(b);
    const std::vector<uint8_t> px(b.begin() + 4, b.begin() + 4 + w * h);
    const std::string path = (fs::path(o.split) / FrameName(o.objects, i)).string();
    Save(path, Png(path, w * o.scale, h * o.scale, Scaled(px, w, h, o.scale), pal, o.transparent));
  }
}

}  // namespace

void Export(const ExportOptions& o) {
  const std::vector<ImageBlock> blocks = LoadObjects(o.objects);
  Grid g{0, 0, o.margin, o.spacing};
  bool oneSize = true;
  for (const ImageBlock& b : blocks) {
    oneSize = oneSize && BlockWidth(b) == BlockWidth(blocks[0]) &&
              BlockHeight(b) == BlockHeight(blocks[0]);
    g.cellW = std::max(g.cellW, static_cast<int>(BlockWidth(b)));
    g.cellH = std::max(g.cellH, static_cast<int>(BlockHeight(b)));
  }
  if (!o.tileset.empty() && !oneSize)
    throw Failure{o.tileset, "a tileset needs objects of one size, and " + o.objects +
                                 " holds objects of more than one size"};
  const VGAPaletteType pal = ChosenPalette(o.palette);
  if (!o.split.empty()) return Split(o, blocks, pal);

  const int64_t n = static_cast<int64_t>(blocks.size());
  int64_t columns = o.columns;
  if (columns == 0)
    for (columns = 1; columns * columns < n;) columns++;
  const int64_t rows = (n + columns - 1) / columns;
  const int64_t w = g.X(columns) - g.spacing + g.margin, h = g.Y(rows) - g.spacing + g.margin;
  const int k = o.scale;
  if (w * k > MaxSheetSide || h * k > MaxSheetSide)
    throw Failure{o.sheet, "the sheet would be " + std::to_string(w * k) + " x " +
                               std::to_string(h * k) + " pixels, more than " +
                               std::to_string(MaxSheetSide) + " on a side"};

  std::vector<uint8_t> px(static_cast<size_t>(w * h), static_cast<uint8_t>(o.background));
  Sheet s{o.sheet,
          w * k,
          h * k,
          k,
          static_cast<int>(columns),
          Grid{g.cellW * k, g.cellH * k, g.margin * k, g.spacing * k},
          {}};
  for (int64_t i = 0; i < n; i++) {
    const ImageBlock& b = blocks[i];
    const int64_t bw = BlockWidth(b), bh = BlockHeight(b), x = g.X(i % columns),
                  y = g.Y(i / columns);
    for (int64_t r = 0; r < bh; r++)
      std::copy_n(b.begin() + 4 + r * bw, bw, px.begin() + (y + r) * w + x);
    s.frames.push_back(
        {FrameName(o.objects, static_cast<size_t>(i)), x * k, y * k, bw * k, bh * k});
  }
  // Everything is made before the first file is written.
  const auto png = Png(o.sheet, s.width, s.height, Scaled(px, w, h, k), pal, o.transparent);
  const auto data = o.data.empty() ? std::vector<uint8_t>{} : FrameList(s, o.data);
  const auto tiles =
      o.tileset.empty() ? std::vector<uint8_t>{} : Tileset(s, o.tileset, Stem(o.objects));
  CheckFolders({o.sheet, o.data, o.tileset});
  Save(o.sheet, png);
  if (!o.data.empty()) Save(o.data, data);
  if (!o.tileset.empty()) Save(o.tileset, tiles);
}

}  // namespace kyvo::convert
