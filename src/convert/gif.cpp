// Animated GIF through giflib: export --gif writes the objects as the frames of one animation,
// and info tells what a GIF holds.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <span>

#include "convert/convert.h"
#include "formats/png.h"

namespace kyvo::convert {
namespace {

std::string Why(int error) {
  // The bytes are read from memory: a failed read is the end of the file.
  if (error == D_GIF_ERR_READ_FAILED) return "file ends too early";
  const char* s = GifErrorString(error);
  return s ? s : "GIF error " + std::to_string(error);
}

// giflib's file, closed on every way out.
struct GifCloser {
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

std::vector<uint8_t> EncodeGif(std::span<const ImageBlock> frames, const VGAPaletteType& pal,
                               const ExportOptions& o) {
  int w = 0, h = 0;
  for (const ImageBlock& b : frames) {
    w = std::max(w, static_cast<int>(BlockWidth(b)));
    h = std::max(h, static_cast<int>(BlockHeight(b)));
  }
  const int k = o.scale;
  std::vector<uint8_t> bytes;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, Append, &error));
  auto check = [&](int r) {
    if (r == GIF_ERROR) throw Failure{"cannot write " + o.gif, Why(gif->Error)};
  };
  if (!gif) throw Failure{"cannot write " + o.gif, Why(error)};

  GifColorType colours[256];
  for (int i = 0; i < 256; i++)
    colours[i] = {Level8(pal[i].RgbRed), Level8(pal[i].RgbGreen), Level8(pal[i].RgbBlue)};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours),
                                                                 GifFreeMapObject);
  if (!map) throw std::bad_alloc();
  EGifSetGifVersion(gif.get(), true);
  const int clear = o.transparent;
  // The palette's levels have 6 bits.
  check(EGifPutScreenDesc(gif.get(), w * k, h * k, 6, std::max(clear, 0), map.get()));

  // The loop count that the browsers read: how often the animation is repeated after it has
  // played once.
  if (o.loop != 1) {
    const int repeats = o.loop == 0 ? 0 : o.loop - 1;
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
  gcb.DelayTime = (o.duration + 5) / 10;
  gcb.TransparentColor = clear >= 0 ? clear : NO_TRANSPARENT_COLOR;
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
  const int closed = EGifCloseFile(gif.release(), &error);
  if (closed == GIF_ERROR) throw Failure{"cannot write " + o.gif, Why(error)};
  return bytes;
}

// What info tells of one frame.
struct GifFrame {
  int w = 0, h = 0;
  bool local = false, interlaced = false;
  int delay = -1, clear = -1;  // -1: no graphic control block, or no clear index
};

struct Source {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

int Take(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<Source*>(gif->UserData);
  const size_t got = std::min(static_cast<size_t>(n), in->bytes.size() - in->at);
  std::memcpy(buf, in->bytes.data() + in->at, got);
  in->at += got;
  return static_cast<int>(got);
}

}  // namespace

void ExportGif(const ExportOptions& o, const std::vector<ImageBlock>& blocks,
               const VGAPaletteType& pal) {
  const int64_t n = static_cast<int64_t>(blocks.size());
  if (o.first >= n)
    throw Failure{"--first " + std::to_string(o.first),
                  o.objects + " holds " + Plural(blocks.size(), "object", "objects")};
  const int64_t count = o.count < 0 ? n - o.first : std::min<int64_t>(o.count, n - o.first);
  const auto bytes = EncodeGif(std::span<const ImageBlock>(blocks).subspan(
                                   static_cast<size_t>(o.first), static_cast<size_t>(count)),
                               pal, o);
  Save(o.gif, bytes);
}

void DescribeGif(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes.ok()) Fail(bytes.error);
  Source in{*bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifReaderCloser> gif(DGifOpen(&in, Take, &error));
  if (!gif) throw Failure{path, Why(error)};
  auto check = [&](int r) {
    if (r == GIF_ERROR) throw Failure{path, Why(gif->Error)};
  };

  // The records are walked without decoding the pixels.
  std::vector<GifFrame> frames;
  GifFrame next;
  int loops = -1;  // no loop count
  for (GifRecordType type = UNDEFINED_RECORD_TYPE; type != TERMINATE_RECORD_TYPE;) {
    check(DGifGetRecordType(gif.get(), &type));
    if (type == IMAGE_DESC_RECORD_TYPE) {
      check(DGifGetImageDesc(gif.get()));
      const GifImageDesc& d = gif->Image;
      next.w = d.Width, next.h = d.Height;
      next.local = d.ColorMap != nullptr, next.interlaced = d.Interlace;
      frames.push_back(next);
      next = GifFrame{};
      int codeSize = 0;
      GifByteType* block = nullptr;
      check(DGifGetCode(gif.get(), &codeSize, &block));
      while (block) check(DGifGetCodeNext(gif.get(), &block));
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      check(DGifGetExtension(gif.get(), &code, &ext));
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock g;
        DGifExtensionToGCB(ext[0], ext + 1, &g);
        next.delay = g.DelayTime * 10;
        next.clear = g.TransparentColor;
      }
      const bool netscape = code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                            (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 ||
                             std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
      while (ext) {
        check(DGifGetExtensionNext(gif.get(), &ext));
        if (netscape && ext && ext[0] >= 3 && ext[1] == 1) loops = ext[2] | ext[3] << 8;
      }
    }
  }

  std::cout << path << ": " << std::string(bytes->begin(), bytes->begin() + 6) << " picture, "
            << SizeText(gif->SWidth, gif->SHeight) << ", "
            << Plural(frames.size(), "frame", "frames");
  if (!frames.empty()) {
    auto area = [](const GifFrame& f) { return int64_t{f.w} * f.h; };
    auto less = [&](const GifFrame& a, const GifFrame& b) { return area(a) < area(b); };
    const auto small = std::min_element(frames.begin(), frames.end(), less);
    const auto large = std::max_element(frames.begin(), frames.end(), less);
    std::cout << " of " << SizeText(small->w, small->h);
    if (area(*small) != area(*large) || small->w != large->w)
      std::cout << " to " << SizeText(large->w, large->h);
  }
  const size_t locals =
      std::count_if(frames.begin(), frames.end(), [](auto& f) { return f.local; });
  if (gif->SColorMap) std::cout << ", " << gif->SColorMap->ColorCount << " colours";
  if (locals > 0)
    std::cout << ", colour tables of their own in " << Plural(locals, "frame", "frames");
  if (!gif->SColorMap && locals == 0) std::cout << ", no colour table";
  std::set<int> clear, delays;
  size_t interlaced = 0, cleared = 0;
  for (const GifFrame& f : frames) {
    if (f.clear >= 0) clear.insert(f.clear), cleared++;
    if (f.delay >= 0) delays.insert(f.delay);
    interlaced += f.interlaced;
  }
  if (clear.size() == 1 && cleared == frames.size())
    std::cout << ", index " << *clear.begin() << " clear";
  else if (cleared > 0)
    std::cout << ", a clear index in " << Plural(cleared, "frame", "frames");
  if (interlaced > 0) std::cout << ", " << interlaced << " interlaced";
  if (frames.size() > 1) {
    if (delays.size() == 1)
      std::cout << ", " << *delays.begin() << " ms a frame";
    else if (delays.size() > 1)
      std::cout << ", " << *delays.begin() << " to " << *delays.rbegin() << " ms a frame";
    if (loops < 0) std::cout << ", plays once";
    if (loops == 0) std::cout << ", plays for ever";
    if (loops > 0) std::cout << ", plays " << loops + 1 << " times";
  }
  std::cout << "\n";
}

}  // namespace kyvo::convert
