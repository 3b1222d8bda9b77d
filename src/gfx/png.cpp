// PNG pictures through libpng: the screen as the shot step writes it, and indexed pictures of
// objects.
#include "gfx/png.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "gfx/machine.h"

namespace kyvo {
namespace {

// One libpng write session; the rows come from fill(y, row).
template <class Fill>
void Encode(png_rw_ptr write, void* out, int w, int h, int colourType, Fill fill,
            const uint8_t* dac, int transparent) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers failure of either create call; png may be null here.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng cannot start");
  }
  // Allocated before setjmp, so the error path below can throw and still have the row freed
  // normally.
  std::vector<uint8_t> row(static_cast<size_t>(w) * (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1));
  // libpng reports a failure in the calls below by jumping back here with a nonzero result, which
  // is turned into an exception once its structures are freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write the picture");
  }
  png_set_write_fn(png, out, write, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color plte[256];
    // The mask keeps each DAC level within 6 bits before Level8 widens it: 63 becomes 255 and 32
    // becomes 130.
    for (int i = 0; i < 256; i++)
      plte[i] = {Level8(dac[3 * i] & 63), Level8(dac[3 * i + 1] & 63), Level8(dac[3 * i + 2] & 63)};
    png_set_PLTE(png, info, plte, 256);
    if (transparent >= 0 && transparent < 256) {
      // tRNS lists alpha for the first entries; only the transparent one is below 255.
      png_byte alpha[256];
      // Entries after the listed ones are opaque by the PNG standard, so index 3 needs just four
      // bytes: 255, 255, 255, 0.
      for (int i = 0; i <= transparent; i++) alpha[i] = i == transparent ? 0 : 255;
      png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
    }
  }
  png_write_info(png, info);
  for (int y = 0; y < h; y++) {
    fill(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

// libpng's write callback: the io pointer is the vector passed to Encode as out, and each chunk is
// appended to it.
void ToVector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace

// Looks up each index in the DAC table and writes three bytes a pixel, so the picture carries no
// palette.
std::vector<uint8_t> EncodeScreenPng(const uint8_t* indices, const uint8_t* dac) {
  std::vector<uint8_t> out;
  auto fill = [&](int y, uint8_t* row) {
    for (int x = 0; x < ScreenW; x++) {
      const uint8_t* e = dac + 3 * indices[y * ScreenW + x];
      for (int k = 0; k < 3; k++) row[3 * x + k] = Level8(e[k] & 63);
    }
  };
  // The -1 means no transparent entry; Encode reads dac and transparent only for palette pictures.
  Encode(ToVector, &out, ScreenW, ScreenH, PNG_COLOR_TYPE_RGB, fill, dac, -1);
  return out;
}

// Keeps the indices as they are and stores the DAC as the palette. Rows must be packed w bytes
// apart, and a transparent value outside 0 to 255 leaves every entry opaque.
std::vector<uint8_t> EncodeIndexedPng(int w, int h, const uint8_t* indices, const uint8_t* dac,
                                      int transparent) {
  std::vector<uint8_t> out;
  const size_t width = static_cast<size_t>(w);
  auto fill = [&](int y, uint8_t* row) {
    std::copy_n(indices + static_cast<size_t>(y) * width, width, row);
  };
  Encode(ToVector, &out, w, h, PNG_COLOR_TYPE_PALETTE, fill, dac, transparent);
  return out;
}

}  // namespace kyvo
