// DecodePng: PNG pictures from memory through libpng.
#include <png.h>

#include <algorithm>

#include "formats/picture.h"

namespace kyvo {
namespace {

struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
  std::string why;  // libpng's reason for giving up
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (n > s->bytes->size() - s->at) png_error(png, "file ends too early");
  std::copy_n(s->bytes->data() + s->at, n, out);
  s->at += n;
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

bool ReadRows(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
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

// Reads into pic; returns libpng's or our reason for refusing, empty when whole.
std::string Decode(png_structp png, png_infop info, Source& src, Picture& pic, int32_t maxSide) {
  if (!ReadHeader(png, info)) return src.why;
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide))
    return "picture of " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
           std::to_string(maxSide) + " x " + std::to_string(maxSide);
  const int type = png_get_color_type(png, info);
  pic.width = static_cast<int32_t>(w);
  pic.height = static_cast<int32_t>(h);
  pic.format = "PNG";
  pic.depth = png_get_bit_depth(png, info) * png_get_channels(png, info);
  pic.kind = std::to_string(pic.depth) + "-bit " + TypeName(type);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) pic.kind += ", interlaced";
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
  if (!SetTransforms(png, info, pic.indexed)) return src.why;
  const size_t rowBytes = pic.indexed ? w : 4 * size_t{w};
  if (png_get_rowbytes(png, info) != rowBytes) return "unexpected row layout";

  uint8_t* pixels;
  if (pic.indexed) {
    pic.index.resize(size_t{w} * h);
    pixels = pic.index.data();
  } else {
    pic.rgba.resize(size_t{w} * h);
    pixels = reinterpret_cast<uint8_t*>(pic.rgba.data());
  }
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; y++) rows[y] = pixels + y * rowBytes;
  if (!ReadRows(png, rows.data())) return src.why;
  return "";
}

}  // namespace

IoResult<Picture> DecodePng(const std::vector<uint8_t>& bytes, const std::string& name,
                            int32_t maxSide) {
  Source src{&bytes, 0, ""};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return IoError{"read", name, 0, "libpng cannot start"};
  }
  png_set_read_fn(png, &src, ReadBytes);
  Picture pic;
  const std::string why = Decode(png, info, src, pic, maxSide);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!why.empty()) return IoError{"read", name, 0, why};
  return pic;
}

}  // namespace kyvo
