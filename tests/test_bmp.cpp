// The BMP reader on every kind of picture: the public suite against the pixels that outside
// decoders gave for it (tests/data/reference), the refusals, RLE codes and bit fields.
#include <gtest/gtest.h>

#include <tuple>

#include "bytes.h"
#include "formats/bmp.h"
#include "reference.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Differs;
using test::Put32;

// Gives the path to open. ReferenceOf takes the same name without test::Data, starting with
// "bmpsuite/", because the part before the first slash picks the reference set.
std::string Suite(const std::string& name) { return test::Data("bmpsuite/" + name); }

// Reads each file through ReadPicture and compares it with its stored reference by way of Differs.
// The table also fixes the wording of kind, so a new row needs both the file and the exact text
// the reader reports.
TEST(BmpFiles, TheSuiteReadsAsOutsideDecodersReadIt) {
  // Static because a default member initializer in a local struct may not use an automatic
  // variable of the function around it.
  static constexpr std::array<int, 4> all = {8, 8, 8, 8};
  struct Case {
    const char* file;
    const char* kind;
    // Differs compares this many high bits and shifts the rest away. With 5, a stored level of 31
    // matches whether a reader widens it to 248 or 255, since both give 31 after a shift by 3.
    // With 0 the channel is skipped, as for the alpha of rgb32fakealpha.bmp.
    std::array<int, 4> bits = all;  // the channels' stored bits, where fewer than 8
  } cases[] = {
      {"g/pal1.bmp", "1-bit indexed"},
      {"g/pal1bg.bmp", "1-bit indexed"},
      {"g/pal1wb.bmp", "1-bit indexed"},
      {"q/pal1p1.bmp", "1-bit indexed"},
      {"b/badbitssize.bmp", "1-bit indexed"},
      {"b/baddens1.bmp", "1-bit indexed"},
      {"b/baddens2.bmp", "1-bit indexed"},
      {"b/badheadersize.bmp", "1-bit indexed"},
      {"b/badfilesize.bmp", "1-bit indexed"},
      {"b/badplanes.bmp", "1-bit indexed"},
      {"q/pal2.bmp", "2-bit indexed"},
      {"q/pal2color.bmp", "2-bit indexed"},
      {"g/pal4.bmp", "4-bit indexed"},
      {"g/pal4gs.bmp", "4-bit indexed"},
      {"g/pal4rle.bmp", "RLE4"},
      {"q/pal4rlecut.bmp", "RLE4"},   // ends early: the rest stays index 0
      {"q/pal4rletrns.bmp", "RLE4"},  // deltas skip pixels
      {"g/pal8.bmp", "8-bit indexed"},
      {"g/pal8-0.bmp", "8-bit indexed"},
      {"g/pal8gs.bmp", "8-bit indexed"},
      {"g/pal8nonsquare.bmp", "8-bit indexed"},
      {"g/pal8os2.bmp", "8-bit indexed"},
      {"g/pal8topdown.bmp", "8-bit indexed"},
      {"g/pal8v4.bmp", "8-bit indexed"},
      {"g/pal8v5.bmp", "8-bit indexed"},
      {"g/pal8w124.bmp", "8-bit indexed"},
      {"g/pal8w125.bmp", "8-bit indexed"},
      {"g/pal8w126.bmp", "8-bit indexed"},
      {"q/pal8offs.bmp", "8-bit indexed"},
      {"q/pal8os2-hs.bmp", "8-bit indexed"},
      {"q/pal8os2-sz.bmp", "8-bit indexed"},
      {"q/pal8os2sp.bmp", "8-bit indexed"},
      {"q/pal8os2v2-16.bmp", "8-bit indexed"},
      {"q/pal8os2v2-40sz.bmp", "8-bit indexed"},
      {"q/pal8os2v2.bmp", "8-bit indexed"},
      {"q/pal8os2v2-sz.bmp", "8-bit indexed"},
      {"q/pal8oversizepal.bmp", "8-bit indexed"},
      {"b/badpalettesize.bmp", "8-bit indexed"},
      {"g/pal8rle.bmp", "RLE8"},
      {"q/pal8rlecut.bmp", "RLE8"},
      {"q/pal8rletrns.bmp", "RLE8"},
      {"g/rgb16.bmp", "16-bit RGB"},
      {"g/rgb16-565.bmp", "16-bit RGB"},
      {"g/rgb16-565pal.bmp", "16-bit RGB"},
      {"g/rgb16bfdef.bmp", "16-bit RGB"},
      {"q/rgb16faketrns.bmp", "16-bit RGB"},  // the unused top bit is no alpha
      {"q/rgb16-231.bmp", "16-bit RGB", {2, 3, 1, 8}},
      {"q/rgb16-3103.bmp", "16-bit RGB", {3, 8, 3, 8}},
      {"b/rgb16-880.bmp", "16-bit RGB"},
      {"q/rgba16-4444.bmp", "16-bit RGBA", {4, 4, 4, 4}},
      {"q/rgba16-5551.bmp", "16-bit RGBA", {5, 5, 5, 1}},
      {"q/rgba16-1924.bmp", "16-bit RGBA", {1, 8, 2, 4}},
      {"g/rgb24.bmp", "24-bit RGB"},
      {"g/rgb24pal.bmp", "24-bit RGB"},
      {"q/rgb24largepal.bmp", "24-bit RGB"},
      {"g/rgb32.bmp", "32-bit RGB"},
      {"g/rgb32bf.bmp", "32-bit RGB"},
      {"g/rgb32bfdef.bmp", "32-bit RGB"},
      {"q/rgb32-xbgr.bmp", "32-bit RGB"},
      {"q/rgb32h52.bmp", "32-bit RGB"},
      {"q/rgb32-111110.bmp", "32-bit RGB"},
      {"q/rgb32-7187.bmp", "32-bit RGB", {7, 8, 7, 8}},
      {"q/rgb32fakealpha.bmp", "32-bit RGB", {8, 8, 8, 0}},  // the spare byte is no alpha
      {"q/rgba32-1.bmp", "32-bit RGBA"},
      {"q/rgba32-2.bmp", "32-bit RGBA"},
      {"q/rgba32h56.bmp", "32-bit RGBA"},
      {"q/rgba32abf.bmp", "32-bit RGBA"},
      {"q/rgba32-1010102.bmp", "32-bit RGBA", {8, 8, 8, 2}},
      {"q/rgba32-61754.bmp", "32-bit RGBA", {6, 8, 5, 4}},
      {"q/rgba32-81284.bmp", "32-bit RGBA", {8, 8, 8, 4}},
  };
  for (const Case& c : cases) {
    auto pic = ReadPicture(Suite(c.file));
    // An ASSERT, since the lines below dereference pic; it ends the whole test at the first
    // unreadable file. The EXPECT lines let the loop go on to the next file.
    ASSERT_TRUE(pic.ok()) << c.file << ": " << pic.error.Reason();
    EXPECT_EQ(pic->format, "BMP");
    EXPECT_EQ(pic->kind, c.kind) << c.file;
    EXPECT_EQ(pic->indexed, pic->depth <= 8) << c.file;
    // A picture without a reference fails too: Differs then returns a message, not "".
    EXPECT_EQ(Differs(*pic, test::ReferenceOf("bmpsuite/" + std::string(c.file)), c.bits), "")
        << c.file;
  }
  // Indices past a short colour table are black (ImageMagick takes the pixels that follow).
  auto bad = ReadPicture(Suite("b/pal8badindex.bmp"));
  ASSERT_TRUE(bad.ok());
  // The palette keeps the file's own length and is not filled up to 256, so code that looks up an
  // index must check it against the size first, as Differs does.
  EXPECT_EQ(bad->palette.size(), 101u);
}

// A BMP with a 40-byte header, `entries` colours (entry i grey i), and `data` as its pixels;
// extra (bit fields) goes between the header and the table.
Bytes MakeBmp(int32_t w, int32_t h, int bits, uint32_t compression, int entries, const Bytes& data,
              const Bytes& extra = {}) {
  // The 14-byte file header and the 40-byte information header. Fields not set below stay 0, among
  // them the file size at offset 2 and the image size at 34.
  Bytes b(54, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 14, 40);
  // The casts keep the two's complement bits, so a negative height would be stored as BMP's mark
  // for a top-down picture.
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  b[26] = 1;
  Put16(&b[28], static_cast<uint32_t>(bits));
  Put32(b, 30, compression);
  // The count of colours in the table. In the format, 0 stands for the full table of an indexed
  // depth, not for an empty one.
  Put32(b, 46, static_cast<uint32_t>(entries));
  Bytes table;
  for (int i = 0; i < entries; i++)
    table.insert(table.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  // Where the pixels start, known once the table is built: with 16 colours and no extra it is 54 +
  // 0 + 64 = 118. The sum must follow the order of the parts joined below.
  Put32(b, 10, static_cast<uint32_t>(b.size() + extra.size() + table.size()));
  return test::Cat({b, extra, table, data});
}

// A refusal shows in two ways. ReadPicture turns it into an error that carries the message and the
// file's name; ReadBmp returns a result whose refused field holds the message.
TEST(BmpFiles, WhatCannotBeReadIsNamed) {
  const std::string large = "Error. File must be 16384x16384 or lower...";
  const std::pair<const char*, std::string> cases[] = {
      {"b/badbitcount.bmp", "Error. 30000-bit pictures cannot be read..."},
      {"q/rgba64.bmp", "Error. 64-bit pictures cannot be read..."},
      {"q/pal1huffmsb.bmp", "Error. Huffman-coded pictures cannot be read..."},
      {"q/rgb24rle24.bmp", "Error. RLE24 pictures cannot be read..."},
      {"q/rgb24jpeg.bmp", "Error. Pictures with JPEG inside cannot be read..."},
      {"q/rgb24png.bmp", "Error. Pictures with PNG inside cannot be read..."},
      {"b/rletopdown.bmp", "Error. Top-down compressed pictures cannot be read..."},
      {"b/badrle.bmp", BmpOutside},
      {"b/badrlebis.bmp", BmpOutside},
      {"b/badrleter.bmp", BmpOutside},
      {"b/badrle4.bmp", BmpOutside},
      {"b/badrle4bis.bmp", BmpOutside},
      {"b/badrle4ter.bmp", BmpOutside},
      {"b/shortfile.bmp", BmpTooShort},
      {"b/badwidth.bmp", large},
      {"b/reallybig.bmp", large},
  };
  for (const auto& [file, message] : cases) {
    auto pic = ReadPicture(Suite(file));
    ASSERT_FALSE(pic.ok()) << file;
    EXPECT_EQ(pic.error.Reason(), message) << file;
    EXPECT_EQ(pic.error.file, Suite(file));
  }
  const std::tuple<int, uint32_t, std::string> made[] = {
      {8, 3, "Error. 8-bit pictures with bit fields cannot be read..."},
      {24, 3, "Error. 24-bit pictures with bit fields cannot be read..."},
      {4, 1, "Error. RLE8 pictures must have 8 bits per pixel..."},
      {8, 2, "Error. RLE4 pictures must have 4 bits per pixel..."},
      {65535, 3, "Error. 65535-bit pictures cannot be read..."},
      {8, 9, "Error. Compressed pictures cannot be read..."},
  };
  for (const auto& [bits, compression, message] : made) {
    // 64 bytes hold 4 x 4 pixels of up to 32 bits, and the 12 extra bytes leave room for three
    // masks, so in these rows the depth and compression are what is refused, not a short file.
    const Bytes file = MakeBmp(4, 4, bits, compression, 0, Bytes(64), Bytes(12));
    EXPECT_EQ(ReadBmp(MemorySource(file.data(), file.size()))->refused, message);
  }
  // The cut-out keeps its screen's limit; the tools read sheets up to 16384 on a side.
  const Bytes wide = [] {
    // One row of 644 24-bit pixels is 1932 bytes, a multiple of 4, so it needs no padding.
    Bytes b(54 + 3 * 644);
    b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[26] = 1, b[28] = 24;
    // 644 does not fit in one byte, unlike the other header values set here.
    Put16(&b[18], 644);
    b[22] = 1;
    return b;
  }();
  auto cut = ReadBmp(MemorySource(wide.data(), wide.size()));
  // Without explicit limits ReadBmp applies its own, and a picture refused for its size comes back
  // with no pixels.
  EXPECT_EQ(cut->refused, BmpTooLarge);
  EXPECT_TRUE(cut->rgba.empty());
  auto sheet = ReadBmp(MemorySource(wide.data(), wide.size()), MaxSheetSide, MaxSheetSide);
  EXPECT_EQ(sheet->refused, "");
  EXPECT_EQ(sheet->rgba.size(), 644u);
}

// Each case is a bare code stream for a 5 x 2 picture. Codes fill the bottom row first while the
// expected pixels list the top row first: in the first case 3,5 and 2,6 make the lower row 5 5 5 6
// 6, 0,0 ends it, and 5,7 fills the upper row. Rows may run on to 8 columns, the width padded to a
// multiple of 4. Columns 5 to 7 are dropped, and a ninth pixel is refused.
TEST(BmpFiles, RleCodesFillThePictureAndNeverLeaveIt) {
  struct Case {
    const char* what;
    bool four;
    // Pixels stored as they are fill up to an even number of bytes: three RLE8 pixels take a spare
    // byte, and so do five RLE4 pixels, which need three bytes. In a delta the third byte moves
    // right and the fourth moves up: after one pixel, 0,2,3,1 leads from column 0 + 1 to column 4
    // of the row above.
    Bytes data;
    Bytes pixels;  // 5 x 2, the top row first; empty when refused
    std::string refused = "";
  } cases[] = {
      {"runs and line ends", false, {3, 5, 2, 6, 0, 0, 5, 7, 0, 1}, {7, 7, 7, 7, 7, 5, 5, 5, 6, 6}},
      {"pixels as they are, padded",
       false,
       {0, 3, 1, 2, 3, 0, 2, 9, 0, 1},
       {0, 0, 0, 0, 0, 1, 2, 3, 9, 9}},
      {"a delta skips pixels, which stay 0",
       false,
       {1, 4, 0, 2, 3, 1, 1, 8, 0, 1},
       {0, 0, 0, 0, 8, 4, 0, 0, 0, 0}},
      {"an early end leaves the rest 0", false, {2, 3, 0, 1}, {0, 0, 0, 0, 0, 3, 3, 0, 0, 0}},
      {"a delta to the row's end",
       false,
       {0, 2, 5, 0, 0, 0, 1, 1, 0, 1},
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"RLE4 runs take the two halves by turns",
       true,
       {5, 0x12, 0, 0, 3, 0x3F, 0, 1},
       {3, 15, 3, 0, 0, 1, 2, 1, 2, 1}},
      {"RLE4 pixels as they are, padded",
       true,
       {0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
       {0, 0, 0, 0, 0, 1, 2, 3, 4, 5}},
      // ImageMagick fills an odd width's row padding (5 pixels stored in 8) with a run.
      {"runs into the row's padding are dropped",
       false,
       {5, 7, 3, 0, 0, 0, 2, 4, 0, 3, 1, 2, 3, 0, 2, 9, 0, 1},
       {4, 4, 1, 2, 3, 7, 7, 7, 7, 7}},
      {"RLE4 runs into the row's padding are dropped",
       true,
       {8, 0x12, 0, 0, 0, 6, 0x34, 0x56, 0x78, 0, 0, 1},
       {3, 4, 5, 6, 7, 1, 2, 1, 2, 1}},
      {"a run past the row's padding", false, {9, 1, 0, 1}, {}, BmpOutside},
      {"pixels as they are past the row's padding",
       false,
       {3, 1, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1},
       {},
       BmpOutside},
      {"a run above the top row", false, {0, 0, 0, 0, 1, 1, 0, 1}, {}, BmpOutside},
      {"a delta past the row's padding", false, {1, 1, 0, 2, 8, 0, 0, 1}, {}, BmpOutside},
      {"a delta above the top row", false, {0, 2, 0, 3, 0, 1}, {}, BmpOutside},
      {"an RLE4 run past the row's padding", true, {9, 0x11, 0, 1}, {}, BmpOutside},
      {"no end of picture", false, {5, 1}, {}, BmpTooShort},
      {"a delta cut short", false, {0, 2, 1}, {}, BmpTooShort},
      {"pixels as they are cut short", false, {0, 4, 1, 2}, {}, BmpTooShort},
  };
  for (const Case& c : cases) {
    // Compression 1 is RLE8 and 2 is RLE4, each with its matching depth. Sixteen colours cover the
    // highest index used, 15, and are the most a 4-bit picture can have.
    const Bytes file = MakeBmp(5, 2, c.four ? 4 : 8, c.four ? 2 : 1, 16, c.data);
    auto pic = ReadBmp(MemorySource(file.data(), file.size()));
    // Holds for the refused cases as well, since a bad stream is reported in refused and not as an
    // error.
    ASSERT_TRUE(pic.ok()) << c.what;
    EXPECT_EQ(pic->refused, c.refused) << c.what;
    // For a refused stream this checks that no half-filled picture is handed out.
    EXPECT_EQ(pic->pixels, c.pixels) << c.what;
    // The kind is expected even when the stream is refused.
    EXPECT_EQ(pic->kind, c.four ? "RLE4" : "RLE8") << c.what;
  }
}

// Fields narrower than 8 bits widen by repeating their high bits, so that the highest level
// becomes 255: a 5-bit 1 gives 8, a 6-bit 1 gives 4, and a 4-bit 8 gives 0x88, which is 136. Wider
// fields drop their low bits: the pixel 0x204043FF holds a 10-bit red of 516, and 516 / 4 = 129.
TEST(BmpFiles, NarrowBitFieldsReachFullLevels) {
  // Lays the masks out low byte first, as the file stores them: 0x07E0 becomes E0 07 00 00. Three
  // masks take 12 bytes, and a fourth, for alpha, makes 16.
  auto le32 = [](std::initializer_list<uint32_t> masks) {
    Bytes b;
    for (uint32_t m : masks)
      for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(m >> s));
    return b;
  };
  struct Case {
    const char* what;
    int bits;
    uint32_t compression;
    // Data is little-endian too: the bytes 20 F8 are the 16-bit pixel 0xF820, with red 31, green 1
    // and blue 0.
    Bytes masks, data;  // one pixel, its row padded to 4 bytes
    Rgba8 want;
  } cases[] = {
      {"5-5-5 white, top bit unused", 16, 0, {}, {0xFF, 0xFF, 0, 0}, {255, 255, 255, 255}},
      {"5-5-5 levels repeat their high bits", 16, 0, {}, {0x21, 0x04, 0, 0}, {8, 8, 8, 255}},
      {"5-6-5", 16, 3, le32({0xF800, 0x07E0, 0x001F}), {0x20, 0xF8, 0, 0}, {255, 4, 0, 255}},
      {"4-4-4-4 with alpha",
       16,
       6,
       le32({0xF00, 0xF0, 0xF, 0xF000}),
       {0x0F, 0x8F, 0, 0},
       {255, 0, 255, 136}},
      {"1-bit alpha", 16, 6, le32({0x7C00, 0x3E0, 0x1F, 0x8000}), {0, 0x80, 0, 0}, {0, 0, 0, 255}},
      {"24 bits are blue, green, red", 24, 0, {}, {1, 2, 3, 0}, {3, 2, 1, 255}},
      {"32 bits: the spare byte is no alpha", 32, 0, {}, {1, 2, 3, 0}, {3, 2, 1, 255}},
      {"10-bit fields keep their high bits",
       32,
       3,
       le32({0x3FF00000, 0xFFC00, 0x3FF}),
       {0xFF, 0x43, 0x40, 0x20},
       {129, 4, 255, 255}},
  };
  for (const Case& c : cases) {
    // No colour table, so the pixel follows the masks directly, at offset 54, 66 or 70 for none,
    // three or four of them.
    const Bytes file = MakeBmp(1, 1, c.bits, c.compression, 0, c.data, c.masks);
    auto pic = ReadBmp(MemorySource(file.data(), file.size()));
    ASSERT_TRUE(pic.ok() && pic->refused.empty()) << c.what << ": " << pic->refused;
    // Guards the access to rgba[0] below.
    ASSERT_EQ(pic->rgba.size(), 1u) << c.what;
    const Rgba8 got = pic->rgba[0];
    // The channels are cast to int in the message so that they print as numbers and not as
    // characters.
    EXPECT_TRUE(got.r == c.want.r && got.g == c.want.g && got.b == c.want.b && got.a == c.want.a)
        << c.what << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
        << int(got.a);
  }
}

}  // namespace
}  // namespace kyvo
