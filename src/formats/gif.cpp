// Animated GIFs through giflib: the writer of export --gif and the reader of info and of the
// tests that read the frames back.
#include "formats/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "formats/png.h"

namespace kyvo {
namespace {

// A refusal on the way, turned into the IoError of the whole read or write.
struct Refusal {
  std::string why;
};

std::string GiflibWhy(int error) {
  const char* s = GifErrorString(error);
  return s ? s : "GIF error " + std::to_string(error);
}

struct GifWriterCloser {
  void operator()(GifFileType* g) const { EGifCloseFile(g, nullptr); }
};
struct GifReaderCloser {
  void operator()(GifFileType* g) const { DGifCloseFile(g, nullptr); }
};

// giflib writes into memory, so that the file is saved as every other output is.
int Append(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

std::vector<uint8_t> Encode(std::span<const ImageBlock> frames, const VGAPaletteType& pal,
                            const GifAnimation& anim) {
  int w = 0, h = 0;
  for (const ImageBlock& b : frames) {
    w = std::max(w, static_cast<int>(BlockWidth(b)));
    h = std::max(h, static_cast<int>(BlockHeight(b)));
  }
  const int k = anim.scale;
  std::vector<uint8_t> bytes;
  int error = 0;
  std::unique_ptr<GifFileType, GifWriterCloser> gif(EGifOpen(&bytes, Append, &error));
  if (!gif) throw Refusal{GiflibWhy(error)};
  auto check = [&](int r) {
    if (r == GIF_ERROR) throw Refusal{GiflibWhy(gif->Error)};
  };

  GifColorType colours[256];
  for (int i = 0; i < 256; i++)
    colours[i] = {Level8(pal[i].RgbRed), Level8(pal[i].RgbGreen), Level8(pal[i].RgbBlue)};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours),
                                                                 GifFreeMapObject);
  if (!map) throw std::bad_alloc();
  EGifSetGifVersion(gif.get(), true);
  // The palette's levels have 6 bits.
  check(EGifPutScreenDesc(gif.get(), w * k, h * k, 6, std::max(anim.clear, 0), map.get()));

  // The loop count that the browsers read: how often the animation is repeated after it has
  // played once.
  if (anim.loop != 1) {
    const int repeats = anim.loop == 0 ? 0 : anim.loop - 1;
    const GifByteType count[3] = {1, static_cast<GifByteType>(repeats & 255),
                                  static_cast<GifByteType>(repeats >> 8)};
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"));
    check(EGifPutExtensionBlock(gif.get(), 3, count));
    check(EGifPutExtensionTrailer(gif.get()));
  }

  // Each frame its own size, centred on the largest; the canvas is cleared after every frame,
  // so that neither a larger frame nor the one before shows around or through it.
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_BACKGROUND;
  gcb.DelayTime = (anim.duration + 5) / 10;
  gcb.TransparentColor = anim.clear >= 0 ? anim.clear : NO_TRANSPARENT_COLOR;
  GifByteType control[4];
  const size_t controlSize = EGifGCBToExtension(&gcb, control);
  for (const ImageBlock& b : frames) {
    const int bw = static_cast<int>(BlockWidth(b)), bh = static_cast<int>(BlockHeight(b));
    check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize),
                           control));
    check(EGifPutImageDesc(gif.get(), (w - bw) / 2 * k, (h - bh) / 2 * k, bw * k, bh * k, false,
                           nullptr));
    std::vector<GifPixelType> row(static_cast<size_t>(bw * k));
    for (int y = 0; y < bh * k; y++) {
      for (int x = 0; x < bw * k; x++) row[static_cast<size_t>(x)] = b[4 + (y / k) * bw + x / k];
      check(EGifPutLine(gif.get(), row.data(), bw * k));
    }
  }
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) throw Refusal{GiflibWhy(error)};
  return bytes;
}

// giflib reads through this exactly the bytes each part needs, so that `at` is always where
// the next part begins: the walk looks ahead there to name what is cut or wrong.
struct Source {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool cut = false;  // a read found the file's end
  size_t Left() const { return bytes.size() - at; }
};

int Take(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<Source*>(gif->UserData);
  const size_t got = std::min(static_cast<size_t>(n), in->Left());
  std::memcpy(buf, in->bytes.data() + in->at, got);
  in->at += got;
  in->cut |= got < static_cast<size_t>(n);
  return static_cast<int>(got);
}

std::string Cut(const std::string& where) { return "file ends too early, " + where; }

// Bytes of a colour table whose size field is the low 3 bits of flags, if bit 7 says it is there.
size_t TableBytes(uint8_t flags) { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0; }

class GifWalk {
 public:
  GifWalk(const std::vector<uint8_t>& bytes, bool pixels, int32_t maxSide)
      : in{bytes}, pixels(pixels), maxSide(maxSide) {}
  GifFile Read();

 private:
  Source in;
  const bool pixels;
  const int32_t maxSide;
  std::unique_ptr<GifFileType, GifReaderCloser> gif;
  GifFile out;
  GifFrame next;  // what the extensions since the last frame say of the next one

  uint8_t Ahead(size_t i) const { return in.bytes[in.at + i]; }
  void Need(size_t n, const std::string& part) const {
    if (in.Left() < n) throw Refusal{Cut("inside " + part)};
  }
  void Check(int r, const std::string& part) const;
  std::string Place() const {
    return out.frames.empty() ? "before the first frame"
                              : "after frame " + std::to_string(out.frames.size());
  }
  void Image();
  void Extension();
  void Decode(GifFrame& f, const std::string& data);
};

void GifWalk::Check(int r, const std::string& part) const {
  if (r != GIF_ERROR) return;
  if (in.cut) throw Refusal{Cut("inside " + part)};
  switch (gif->Error) {
    case D_GIF_ERR_READ_FAILED:  // an empty sub-block where the pixels go on
    case D_GIF_ERR_EOF_TOO_SOON:
      throw Refusal{part + " ends before its last pixel"};
    case D_GIF_ERR_IMAGE_DEFECT:
    case D_GIF_ERR_DATA_TOO_BIG:
      throw Refusal{part + " is damaged: its codes make no pixels"};
    default:
      throw Refusal{part + ": " + GiflibWhy(gif->Error)};
  }
}

GifFile GifWalk::Read() {
  // giflib reads the header and the global colour table as one part.
  Need(13, "the header");
  Need(13 + TableBytes(Ahead(10)), "the global colour table");
  int error = 0;
  gif.reset(DGifOpen(&in, Take, &error));
  if (!gif) throw Refusal{GiflibWhy(error)};
  for (size_t i = 0; i < 6; i++) {
    const char c = static_cast<char>(in.bytes[i]);
    out.version += c >= ' ' && c <= '~' ? c : '?';
  }
  out.width = gif->SWidth, out.height = gif->SHeight;
  if (const ColorMapObject* map = gif->SColorMap)
    for (int i = 0; i < map->ColorCount; i++)
      out.global.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  // The block kinds are told by one byte, read here rather than by giflib.
  for (;;) {
    if (in.Left() == 0)
      throw Refusal{Cut(out.frames.empty() ? "with no frame and no end byte (0x3B)"
                                           : Place() + ", before the end byte (0x3B)")};
    const uint8_t kind = Ahead(0);
    const size_t at = in.at++;
    if (kind == 0x3B) return std::move(out);
    if (kind == 0x2C) {
      Image();
    } else if (kind == 0x21) {
      Extension();
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", kind);
      throw Refusal{"byte " + std::to_string(at) + " " + Place() + " is " + hex +
                    ", which begins no GIF block"};
    }
  }
}

void GifWalk::Image() {
  const std::string frame = "frame " + std::to_string(out.frames.size() + 1);
  Need(9, frame + "'s image descriptor");
  const size_t table = TableBytes(Ahead(8));
  Need(9 + table, frame + "'s colour table");
  if (in.Left() == 9 + table)
    throw Refusal{Cut("after " + frame + "'s image descriptor, before its image data")};
  // Indices are bytes: a larger code size is no 8-bit picture, and giflib refuses it.
  if (const int bits = Ahead(9 + table); bits > 8)
    throw Refusal{frame + "'s image data has an LZW code size of " + std::to_string(bits) +
                  ", more than 8"};
  Check(DGifGetImageDesc(gif.get()), frame + "'s image descriptor");
  GifFrame f = std::move(next);
  next = GifFrame{};
  const GifImageDesc& d = gif->Image;
  f.left = d.Left, f.top = d.Top, f.width = d.Width, f.height = d.Height;
  f.interlaced = d.Interlace;
  f.localColours = d.ColorMap ? d.ColorMap->ColorCount : 0;
  const std::string data = frame + "'s image data";
  if (pixels && f.width > 0 && f.height > 0) {
    Decode(f, data);
  } else {
    int codeSize = 0;
    GifByteType* block = nullptr;
    Check(DGifGetCode(gif.get(), &codeSize, &block), data);
    while (block) Check(DGifGetCodeNext(gif.get(), &block), data);
  }
  out.frames.push_back(std::move(f));
}

void GifWalk::Decode(GifFrame& f, const std::string& data) {
  if (f.width > maxSide || f.height > maxSide)
    throw Refusal{"frame " + std::to_string(out.frames.size() + 1) + " is " +
                  SizeText(f.width, f.height) + ", more than " + std::to_string(maxSide) +
                  " on a side"};
  const size_t w = static_cast<size_t>(f.width);
  f.index.resize(w * static_cast<size_t>(f.height));
  auto row = [&](int y) {
    Check(DGifGetLine(gif.get(), &f.index[static_cast<size_t>(y) * w], f.width), data);
  };
  if (!f.interlaced) {
    for (int y = 0; y < f.height; y++) row(y);
    return;
  }
  // An interlaced frame's rows come every 8th from 0, every 8th from 4, every 4th from 2,
  // then every 2nd from 1.
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; pass++)
    for (int y = starts[pass]; y < f.height; y += steps[pass]) row(y);
}

void GifWalk::Extension() {
  const std::string part = "an extension block " + Place();
  int code = 0;
  GifByteType* ext = nullptr;  // each sub-block: its length, then its bytes
  Check(DGifGetExtension(gif.get(), &code, &ext), part);
  // giflib's own reading of a control block takes only one of exactly 4 bytes.
  if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
    next.disposal = (ext[1] >> 2) & 7;
    next.delay = (ext[2] | ext[3] << 8) * 10;
    next.clear = ext[1] & 1 ? ext[4] : -1;
  }
  const bool loops = code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                     (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 ||
                      std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
  while (ext) {
    Check(DGifGetExtensionNext(gif.get(), &ext), part);
    if (loops && ext && ext[0] >= 3 && ext[1] == 1) out.loops = ext[2] | ext[3] << 8;
  }
}

}  // namespace

IoResult<std::vector<uint8_t>> EncodeGif(std::span<const ImageBlock> frames,
                                         const VGAPaletteType& pal, const GifAnimation& anim,
                                         const std::string& name) {
  try {
    return Encode(frames, pal, anim);
  } catch (const Refusal& r) {
    return IoError{"write", name, 0, r.why};
  }
}

IoResult<GifFile> ReadGif(const std::vector<uint8_t>& bytes, const std::string& name, bool pixels,
                          int32_t maxSide) {
  try {
    return GifWalk(bytes, pixels, maxSide).Read();
  } catch (const Refusal& r) {
    return IoError{"read", name, 0, r.why};
  }
}

}  // namespace kyvo
