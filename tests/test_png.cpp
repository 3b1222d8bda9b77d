/*
 * Encodes small pictures to PNG in memory and checks the bytes by reading them back through libpng
 * itself. Decode turns the bytes into a plain record, which the first test compares with the
 * indices and palette it passed in. The second test gives the encoders zero sizes and expects an
 * error carrying libpng's message.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>

#include "formats/png.h"

namespace kyvo {
namespace {

// Reads an indexed PNG back with libpng, keeping indices, palette and alpha as stored.
struct Decoded {
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, paletteSize = 0, alphaCount = 0;
  std::vector<uint8_t> pixels, plte, alpha;
};

Decoded Decode(const std::vector<uint8_t>& bytes) {
  struct Reader {
    const std::vector<uint8_t>* b;
    size_t at = 0;
  } src{&bytes};
  Decoded d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this must be set before the first read;
  // png_error in the callback below lands here too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    ADD_FAILURE() << "libpng refused the picture";
    return d;
  }
  // libpng takes a return as all n bytes delivered, so a short input has to leave through
  // png_error.
  png_set_read_fn(png, &src, [](png_structp p, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    if (r->at + n > r->b->size()) png_error(p, "short");
    std::copy_n(r->b->data() + r->at, n, out);
    r->at += n;
  });
  png_read_info(png, info);
  d.w = png_get_image_width(png, info);
  d.h = png_get_image_height(png, info);
  d.depth = png_get_bit_depth(png, info);
  d.type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  png_get_PLTE(png, info, &plte, &d.paletteSize);
  // The entries belong to libpng and go with the read struct, so they are copied out before it is
  // destroyed.
  for (int i = 0; i < d.paletteSize; i++)
    d.plte.insert(d.plte.end(), {plte[i].red, plte[i].green, plte[i].blue});
  png_bytep alpha = nullptr;
  png_get_tRNS(png, info, &alpha, &d.alphaCount, nullptr);
  if (alpha) d.alpha.assign(alpha, alpha + d.alphaCount);
  // One byte a pixel and no padding: row y starts at y * w, which suits 8-bit indices.
  d.pixels.resize(d.w * d.h);
  for (png_uint_32 y = 0; y < d.h; y++) png_read_row(png, d.pixels.data() + y * d.w, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

TEST(Png, IndexedPictureKeepsIndicesPaletteAndTransparentIndex) {
  std::vector<uint8_t> dac(768);
  for (int i = 0; i < 768; i++) dac[i] = static_cast<uint8_t>(i % 64);
  const std::vector<uint8_t> px = {0, 1, 2, 255, 254, 3};
  const auto bytes = *EncodeIndexedPng(3, 2, px.data(), dac.data(), 2);
  const Decoded d = Decode(bytes);
  EXPECT_EQ(d.w, 3u);
  EXPECT_EQ(d.h, 2u);
  EXPECT_EQ(d.depth, 8);
  EXPECT_EQ(d.type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(d.paletteSize, 256);
  for (int i = 0; i < 768; i++) ASSERT_EQ(d.plte[i], Level8(dac[i])) << "entry level " << i;
  // The alpha list stops at the transparent index 2; entries past its end count as opaque.
  EXPECT_EQ(d.alpha, (std::vector<uint8_t>{255, 255, 0}));
  EXPECT_EQ(d.pixels, px);
  // The same picture gives the same bytes; no transparency gives no tRNS.
  EXPECT_EQ(*EncodeIndexedPng(3, 2, px.data(), dac.data(), 2), bytes);
  EXPECT_TRUE(Decode(*EncodeIndexedPng(3, 2, px.data(), dac.data())).alpha.empty());
}

// Failures come back as errors: sizes that libpng refuses.
TEST(Png, WhatCannotBeWrittenIsAnError) {
  const std::vector<uint8_t> dac(768), px(640 * 480);
  for (const auto& png : {EncodeIndexedPng(0, 2, px.data(), dac.data()),
                          EncodeScreenPng(640, 0, px.data(), dac.data())}) {
    ASSERT_FALSE(png.ok());
    EXPECT_EQ(png.error.Reason(), "Invalid IHDR data");
  }
  // The same buffers pass with a height of 480, so the zero height caused the refusal above.
  EXPECT_TRUE(EncodeScreenPng(640, 480, px.data(), dac.data()).ok());
}

}  // namespace
}  // namespace kyvo
