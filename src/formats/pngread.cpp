// DecodePng: PNG pictures from memory through libpng.
#include <png.h>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include "formats/picture.h"

namespace kyvo {
namespace {

// The file, read in blocks: libpng asks for a few bytes at a time.
struct Source {
  explicit Source(const ByteSource& s) : src(&s) {}
  const ByteSource* src;
  int64_t next = 0;  // where the next block starts
  std::array<uint8_t, 1 << 16> block;
  size_t have = 0, at = 0;
  std::string why;                   // libpng's reason for giving up
  std::optional<IoError> readError;  // a read that failed
};

// The next block; false at the end of the file or on a failed read.
bool Refill(Source& s) {
  auto got = s.src->Read(s.next, s.block.data(), s.block.size());
  if (!got.ok()) {
    s.readError = got.error;
    return false;
  }
  s.next += static_cast<int64_t>(*got);
  s.have = *got;
  s.at = 0;
  return s.have > 0;
}

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  while (n > 0) {
    if (s->at == s->have && !Refill(*s)) png_error(png, "file ends too early");
    const size_t part = std::min(n, s->have - s->at);
    std::copy_n(s->block.data() + s->at, part, out);
    s->at += part, out += part, n -= part;
  }
}
void OnError(png_structp png, png_const_charp message) {
  static_cast<Source*>(png_get_error_ptr(png))->why = message;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// The steps that libpng may leave by longjmp live in frames of their own that hold nothing
// with a destructor. Each returns false when libpng refused the file.
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Indices stay as stored, one byte each; everything else becomes 8-bit RGBA. No gamma or
// colour transform is asked for, so the samples keep their stored values.
bool SetTransforms(png_structp png, png_infop info, bool indexed) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (indexed) {
    png_set_packing(png);
  } else {
    png_set_strip_16(png);  // keeps the high byte
    png_set_expand(png);    // grey of 1, 2 or 4 bits to 8, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadImage(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

bool ReadEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, nullptr);
  return true;
}

const char* TypeName(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "grey+alpha";
    case PNG_COLOR_TYPE_PALETTE:
      return "indexed";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    default:
      return "RGBA";
  }
}

// Deflate gives at most 1032 bytes for one, so a file of n bytes holds no more than 1032 n bytes
// of rows; a picture that claims more cannot be whole, and is refused before any room is made
// for it.
bool FileCanHold(int64_t fileSize, int64_t w, int64_t h, int bits) {
  return w * h / 8 * bits <= 1032 * fileSize;
}

// The wanted rows into sink: one at a time, each indexed row where the sink keeps it; an
// interlaced picture, whose passes each cover the whole, all at once. The end of the file is
// read only when every row is.
template <class T>
bool ReadPixels(png_structp png, bool interlaced, size_t w, png_uint_32 h, size_t wanted,
                PixelSink& sink) {
  if (wanted == 0) return true;
  if (interlaced) {
    std::vector<T> px(w * h);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; y++) rows[y] = reinterpret_cast<png_bytep>(px.data() + y * w);
    if (!ReadImage(png, rows.data()) || !ReadEnd(png)) return false;
    px.resize(wanted * w);
    sink.Whole(std::move(px), static_cast<int64_t>(w));
    return true;
  }
  std::vector<T> row(std::is_same_v<T, Rgba8> ? w : 0);
  for (size_t y = 0; y < wanted; y++) {
    const auto at = static_cast<int64_t>(y);
    if constexpr (std::is_same_v<T, Rgba8>) {
      if (!ReadRow(png, reinterpret_cast<png_bytep>(row.data()))) return false;
      sink.Samples(at, row.data());
    } else if (!ReadRow(png, sink.Row(at))) {
      return false;
    }
  }
  return wanted < h || ReadEnd(png);
}

// Reads into pic and sink (the header alone without it); returns libpng's or our reason for
// refusing, empty when whole.
std::string Decode(png_structp png, png_infop info, Source& src, Picture& pic, int32_t maxSide,
                   PixelSink* sink) {
  if (!ReadHeader(png, info)) return src.why;
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide))
    return "picture of " + SizeText(w, h) + " is larger than " + SizeText(maxSide, maxSide);
  const int type = png_get_color_type(png, info);
  pic.width = static_cast<int32_t>(w);
  pic.height = static_cast<int32_t>(h);
  pic.format = "PNG";
  pic.depth = png_get_bit_depth(png, info) * png_get_channels(png, info);
  pic.kind = std::to_string(pic.depth) + "-bit " + TypeName(type);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (interlaced) pic.kind += ", interlaced";
  pic.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (pic.indexed) {
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &plte, &count) == 0) return "no palette";
    for (int i = 0; i < count && i < 256; i++)
      pic.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0) {
      const int clear = static_cast<int>(std::count(alpha, alpha + alphas, 0));
      if (clear == 1)
        pic.transparentIndex = static_cast<int>(std::find(alpha, alpha + alphas, 0) - alpha);
    }
  }
  if (!sink) return "";
  if (!FileCanHold(src.src->size, w, h, pic.depth))
    return "a file of " + std::to_string(src.src->size) + " bytes cannot hold a picture of " +
           SizeText(w, h);
  if (!SetTransforms(png, info, pic.indexed)) return src.why;
  const size_t rowBytes = pic.indexed ? w : 4 * size_t{w};
  if (png_get_rowbytes(png, info) != rowBytes) return "unexpected row layout";

  const size_t wanted = static_cast<size_t>(std::clamp<int64_t>(sink->Begin(w, h), 0, h));
  const bool read = pic.indexed ? ReadPixels<uint8_t>(png, interlaced, w, h, wanted, *sink)
                                : ReadPixels<Rgba8>(png, interlaced, w, h, wanted, *sink);
  return read ? "" : src.why;
}

}  // namespace

IoResult<Picture> DecodePng(const ByteSource& bytes, int32_t maxSide, PixelSink* sink) {
  Source src(bytes);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return IoError{"read", bytes.name, 0, "libpng cannot start"};
  }
  png_set_read_fn(png, &src, ReadBytes);
  // Only the chunks read here: libpng would make room for the others as their lengths claim.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  Picture pic;
  const std::string why = Decode(png, info, src, pic, maxSide, sink);
  png_destroy_read_struct(&png, &info, nullptr);
  if (src.readError) return *src.readError;
  if (!why.empty()) return IoError{"read", bytes.name, 0, why};
  return pic;
}

}  // namespace kyvo
