#include "formats/picture.h"

#include "formats/colour.h"

namespace kyvo {

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string Plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

NearestColour::NearestColour(const VGAPaletteType& palette, int skip)
    : pal(palette), skip(skip), memo(1 << 18, -1) {
  // The skipped entry takes the colour of the one after it (before it, for the last): FinnFarge,
  // the lowest index on ties, then picks it only where that neighbour is the answer.
  if (skip >= 0) pal[skip] = pal[skip < 255 ? skip + 1 : skip - 1];
}

uint8_t NearestColour::operator()(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t r6 = r >> 2, g6 = g >> 2, b6 = b >> 2;
  int16_t& m = memo[static_cast<size_t>(r6 << 12 | g6 << 6 | b6)];
  if (m < 0) {
    m = FinnFarge(r6, g6, b6, pal);
    if (m == skip) m = static_cast<int16_t>(skip + 1);
  }
  return static_cast<uint8_t>(m);
}

std::vector<uint8_t> MapToPalette(const Picture& pic, const VGAPaletteType& pal,
                                  uint8_t transparent) {
  if (pic.indexed) return pic.index;
  NearestColour nearest(pal, transparent);
  std::vector<uint8_t> out;
  out.reserve(pic.rgba.size());
  for (const Rgba8& p : pic.rgba) out.push_back(p.a < 128 ? transparent : nearest(p.r, p.g, p.b));
  return out;
}

namespace {

// A BMP's description as a picture's.
Picture FromBmp(const BmpPicture& bmp) {
  Picture p;
  p.width = bmp.width;
  p.height = bmp.Rows();
  p.format = "BMP";
  p.depth = bmp.bits;
  p.kind = bmp.kind;
  p.indexed = !bmp.Direct();
  if (p.indexed) p.palette.assign(bmp.colours.begin(), bmp.colours.begin() + bmp.used);
  return p;
}

// A picture read into a sink, or only its header when there is none.
IoResult<Picture> Read(const std::string& path, PixelSink* sink) {
  // Anything but a BMP goes to libpng, whose reason names what is wrong with a PNG.
  DosFile f;
  if (auto r = f.Open(path); !r.ok()) return r.error;
  auto size = f.Size();
  if (!size.ok()) return size.error;
  uint8_t sig[2] = {};
  if (auto got = f.Read(sig, sizeof sig); !got.ok()) return got.error;
  const ByteSource src = FileSource(f, *size);
  if (sig[0] != 'B' || sig[1] != 'M') {
    auto png = DecodePng(src, MaxSheetSide, sink);
    if (!png.ok()) return png;
    if (auto r = f.Close(); !r.ok()) return r.error;
    return png;
  }
  auto bmp = sink ? ReadBmpRows(src, MaxSheetSide, MaxSheetSide, *sink)
                  : ReadBmp(src, MaxSheetSide, MaxSheetSide, false);
  if (!bmp.ok()) return bmp.error;
  if (auto r = f.Close(); !r.ok()) return r.error;
  if (!bmp->refused.empty()) return IoError{"read", path, 0, bmp->refused};
  return FromBmp(*bmp);
}

// The picture with the pixels that keep holds.
IoResult<Picture> Kept(IoResult<Picture> pic, KeepPixels& keep) {
  if (pic.ok()) pic->index = std::move(keep.index), pic->rgba = std::move(keep.rgba);
  return pic;
}

}  // namespace

IoResult<Picture> DecodePng(const std::vector<uint8_t>& bytes, const std::string& name,
                            int32_t maxSide) {
  KeepPixels keep;
  return Kept(DecodePng(MemorySource(bytes.data(), bytes.size(), name), maxSide, &keep), keep);
}

IoResult<Picture> ReadPicture(const std::string& path, bool pixels) {
  KeepPixels keep;
  return Kept(Read(path, pixels ? &keep : nullptr), keep);
}

IoResult<Picture> ReadPicture(const std::string& path, PixelSink& sink) {
  return Read(path, &sink);
}

}  // namespace kyvo
