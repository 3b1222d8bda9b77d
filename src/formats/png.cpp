// PNG pictures through libpng: the screen as the shot step writes it, and indexed pictures of
// objects.
#include "formats/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kyvo {
namespace {

// One libpng write session; the rows come from fill(y, row). "" when it went well, else why not.
template <class Fill>
std::string Encode(png_rw_ptr write, void* out, int w, int h, int colourType, Fill fill,
                   const uint8_t* dac, int transparent) {
  std::string why;  // libpng's message, kept instead of printed
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, &why,
      [](png_structp p, png_const_charp msg) {
        *static_cast<std::string*>(png_get_error_ptr(p)) = msg;
        // libpng requires that an error handler does not return; the jump lands at the setjmp
        // below, after why has received the message.
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures: no write struct at all, or a write struct whose info struct could not be
  // made.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "libpng cannot start";
  }
  // Built before setjmp, so a jump back from libpng skips no constructor or destructor of it and
  // the error return still frees it. RGB takes 3 bytes a pixel, indices 1.
  std::vector<uint8_t> row(static_cast<size_t>(w) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1));
  // Returns 0 when first called; an error in a libpng call below comes back here with 1, and both
  // structs are freed on this path too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return why.empty() ? "cannot write the picture" : why;
  }
  png_set_write_fn(png, out, write, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color plte[256];
    // The mask keeps each level in 0..63, the range Level8 widens to 0..255: 32 gives 128 | 2 =
    // 130, 63 gives 255.
    for (int i = 0; i < 256; i++)
      plte[i] = {Level8(dac[3 * i] & 63), Level8(dac[3 * i + 1] & 63), Level8(dac[3 * i + 2] & 63)};
    png_set_PLTE(png, info, plte, 256);
    if (transparent >= 0 && transparent < 256) {
      // tRNS lists alpha for the first entries; only the transparent one is below 255.
      png_byte alpha[256];
      // For transparent = 2 this writes 255, 255, 0 and a length of 3; entries past the end of
      // tRNS count as opaque.
      for (int i = 0; i <= transparent; i++) alpha[i] = i == transparent ? 0 : 255;
      png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
    }
  }
  // Writes the header chunks, so the palette and tRNS must be set by now.
  png_write_info(png, info);
  for (int y = 0; y < h; y++) {
    fill(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return "";
}

// libpng hands over the file in pieces, in order; each is appended to the vector given to
// png_set_write_fn.
void ToVector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace

IoResult<std::vector<uint8_t>> EncodeScreenPng(int w, int h, const uint8_t* indices,
                                               const uint8_t* dac) {
  std::vector<uint8_t> out;
  auto fill = [&](int y, uint8_t* row) {
    for (int x = 0; x < w; x++) {
      // Index 255 reads bytes 765..767, the last of the table.
      const uint8_t* e = dac + 3 * indices[y * w + x];
      for (int k = 0; k < 3; k++) row[3 * x + k] = Level8(e[k] & 63);
    }
  };
  // With RGB output Encode uses neither dac nor transparent; fill has already turned the indices
  // into colours.
  if (std::string why = Encode(ToVector, &out, w, h, PNG_COLOR_TYPE_RGB, fill, dac, -1);
      !why.empty())
    return IoError{"encode", "PNG", 0, why};
  return out;
}

IoResult<std::vector<uint8_t>> EncodeIndexedPng(int w, int h, const uint8_t* indices,
                                                const uint8_t* dac, int transparent) {
  std::vector<uint8_t> out;
  const size_t width = static_cast<size_t>(w);
  auto fill = [&](int y, uint8_t* row) {
    // The offset is worked out in size_t, so a large picture does not overflow int.
    std::copy_n(indices + static_cast<size_t>(y) * width, width, row);
  };
  if (std::string why =
          Encode(ToVector, &out, w, h, PNG_COLOR_TYPE_PALETTE, fill, dac, transparent);
      !why.empty())
    return IoError{"encode", "PNG", 0, why};
  return out;
}

}  // namespace kyvo
