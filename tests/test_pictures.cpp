// The PNG reader against the pixels that outside decoders gave for the public suite and for
// pictures that ImageMagick wrote (tests/data/reference), its refusals, the choice of reader by
// a file's first bytes, and the mapping of pictures to a palette.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "bytes.h"
#include "formats/colour.h"
#include "formats/png.h"
#include "reference.h"
#include "session.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Data;
using test::Differs;

// The result is dereferenced unchecked, so the path must name a readable file.
Bytes FileBytes(const std::string& path) { return *ReadWholeFile(path); }

TEST(PngFiles, TheSuiteReadsAsOutsideDecodersReadItAndItsCorruptFilesAreRefused) {
  // libpng's reasons for the corrupt ones.
  const std::map<std::string, std::string> corrupt = {
      {"xc1n0g08.png", "Invalid IHDR data"},  // colour type 1
      {"xc9n2c08.png", "Invalid IHDR data"},  // colour type 9
      {"xcrn0g04.png", "PNG file corrupted by ASCII conversion"},
      {"xcsn0g01.png", "IDAT: CRC error"},
      {"xd0n2c08.png", "Invalid IHDR data"},  // bit depth 0
      {"xd3n2c08.png", "Invalid IHDR data"},
      {"xd9n2c08.png", "Invalid IHDR data"},
      {"xdtn0g01.png", "IEND: out of place"},  // no IDAT
      {"xhdn0g08.png", "IHDR: CRC error"},
      {"xlfn0g04.png", "PNG file corrupted by ASCII conversion"},
      {"xs1n0g01.png", "Not a PNG file"},
      {"xs2n0g01.png", "Not a PNG file"},
      {"xs4n0g01.png", "Not a PNG file"},
      {"xs7n0g01.png", "PNG file corrupted by ASCII conversion"},
  };
  // What `kyvo-convert info` shows, for each colour type.
  const std::map<std::string, std::pair<std::string, int>> kinds = {
      {"basn0g01.png", {"1-bit grey", 1}},
      {"basi0g16.png", {"16-bit grey, interlaced", 16}},
      {"basn2c16.png", {"48-bit RGB", 48}},
      {"basn3p02.png", {"2-bit indexed", 2}},
      {"basi3p08.png", {"8-bit indexed, interlaced", 8}},
      {"basn4a08.png", {"16-bit grey+alpha", 16}},
      {"basi6a16.png", {"64-bit RGBA, interlaced", 64}},
  };
  int good = 0, refused = 0;
  for (auto& e : std::filesystem::directory_iterator(Data("pngsuite"))) {
    const std::string name = e.path().filename().string(), path = e.path().string();
    if (e.path().extension() != ".png") continue;
    auto pic = DecodePng(FileBytes(path), name);
    if (name[0] == 'x') {
      refused++;
      ASSERT_FALSE(pic.ok()) << name;
      EXPECT_EQ(pic.error.Reason(), corrupt.at(name)) << name;
      EXPECT_EQ(pic.error.op, "read");
      EXPECT_EQ(pic.error.file, name);
      continue;
    }
    good++;
    ASSERT_TRUE(pic.ok()) << name << ": " << pic.error.Reason();
    EXPECT_EQ(pic->format, "PNG");
    EXPECT_EQ(pic->indexed, name[4] == '3') << name;  // the colour type: "basn3p08"
    if (auto k = kinds.find(name); k != kinds.end()) {
      EXPECT_EQ(pic->kind, k->second.first);
      EXPECT_EQ(pic->depth, k->second.second);
    }
    // tm3n3p02's tRNS makes entry 0 clear and two others half clear: only entry 0 counts.
    const std::array<int, 4> bits = {8, 8, 8, name == "tm3n3p02.png" ? 0 : 8};
    EXPECT_EQ(Differs(*pic, test::ReferenceOf("pngsuite/" + name), bits), "") << name;
  }
  EXPECT_EQ(refused, 14);
  EXPECT_EQ(good, 161);
  for (const char* one : {"tbbn3p08.png", "tp1n3p08.png", "tm3n3p02.png"})
    EXPECT_EQ(DecodePng(FileBytes(Data("pngsuite/") + one), one)->transparentIndex, 0) << one;
  EXPECT_EQ(DecodePng(FileBytes(Data("pngsuite/basn3p08.png")), "")->transparentIndex, -1);
}

TEST(PngFiles, PicturesThatImageMagickWroteAreReadAsItReadsThem) {
  // Made from grid-24.bmp (100 x 50, 40 colours) by tests/data/written/make.sh.
  const std::pair<const char*, const char*> cases[] = {
      {"rgb.png", "24-bit RGB"},
      {"rgba.png", "32-bit RGBA"},
      {"grey.png", "8-bit grey"},
      {"palette.png", "8-bit indexed"},
      {"four.png", "4-bit indexed"},  // the top row of cells: 10 colours
      {"interlaced.png", "24-bit RGB, interlaced"},
      // A 16-bit sample is its high byte: this gradient holds samples that rounding would change.
      {"deep.png", "48-bit RGB"},
      {"deep-grey.png", "32-bit grey+alpha"},
  };
  for (const auto& [file, kind] : cases) {
    const std::string name = std::string("written/grid/") + file;
    auto pic = DecodePng(FileBytes(Data(name)), file);
    ASSERT_TRUE(pic.ok()) << file << ": " << pic.error.Reason();
    EXPECT_EQ(pic->kind, kind) << file;
    EXPECT_EQ(Differs(*pic, test::ReferenceOf(name)), "") << file;
  }
}

// A PNG of w x h whose header says size x size, its CRC mended.
Bytes Claiming(uint32_t wide, uint32_t high) {
  const uint8_t px = 0, dac[768] = {};
  Bytes b = *EncodeIndexedPng(1, 1, &px, dac);
  for (int i = 0; i < 4; i++) {
    b[16 + i] = static_cast<uint8_t>(wide >> (24 - 8 * i));
    b[20 + i] = static_cast<uint8_t>(high >> (24 - 8 * i));
  }
  const uLong crc = crc32(0, &b[12], 17);  // chunk type and data
  for (int i = 0; i < 4; i++) b[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return b;
}

TEST(PngFiles, TruncatedAndTooLargePicturesAreRefused) {
  const Bytes whole = FileBytes(Data("pngsuite/basn2c08.png"));
  auto ok = DecodePng(whole, "basn2c08.png");
  ASSERT_TRUE(ok.ok());
  // In the signature, in the header, in the pixels, before the end chunk.
  for (size_t cut : {size_t{4}, size_t{20}, size_t{60}, whole.size() / 2, whole.size() - 12}) {
    auto pic = DecodePng(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)), "cut");
    ASSERT_FALSE(pic.ok()) << cut;
    EXPECT_FALSE(pic.error.Reason().empty());
  }
  EXPECT_EQ(DecodePng({}, "empty").error.Reason(), "file ends too early");

  // The limit is checked before anything of the picture is allocated.
  const uint8_t dac[768] = {};
  const Bytes longRow(16385, 7);
  const std::pair<Bytes, std::string> large[] = {
      {*EncodeIndexedPng(16385, 1, longRow.data(), dac),
       "picture of 16385 x 1 is larger than 16384 x 16384"},
      {*EncodeIndexedPng(1, 16385, longRow.data(), dac),
       "picture of 1 x 16385 is larger than 16384 x 16384"},
      {Claiming(100000, 100000), "picture of 100000 x 100000 is larger than 16384 x 16384"},
  };
  for (const auto& [bytes, why] : large) EXPECT_EQ(DecodePng(bytes, "big").error.Reason(), why);
  auto edge = DecodePng(*EncodeIndexedPng(16384, 1, longRow.data(), dac), "edge");
  ASSERT_TRUE(edge.ok());
  EXPECT_EQ(edge->index, Bytes(16384, 7));
  EXPECT_EQ(DecodePng(Claiming(9, 1), "small", 8).error.Reason(),
            "picture of 9 x 1 is larger than 8 x 8");
  // Within the limit, yet more rows than the file's bytes could inflate to.
  const Bytes claim = Claiming(16384, 16384);
  EXPECT_EQ(DecodePng(claim, "claim").error.Reason(),
            "a file of " + std::to_string(claim.size()) +
                " bytes cannot hold a picture of 16384 x 16384");
}

TEST(PngFiles, SheetsOfTheIndexedWriterComeBackWithIndicesPaletteAndTransparency) {
  Bytes px(6 * 4), dac(768);
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint8_t>(i * 11);
  for (size_t i = 0; i < dac.size(); i++) dac[i] = static_cast<uint8_t>(i % 64);
  auto pic = DecodePng(*EncodeIndexedPng(6, 4, px.data(), dac.data(), 42), "sheet.png");
  ASSERT_TRUE(pic.ok());
  EXPECT_EQ(pic->index, px);
  ASSERT_EQ(pic->palette.size(), 256u);
  EXPECT_EQ(pic->palette[5].g, Level8(dac[16]));
  EXPECT_EQ(pic->transparentIndex, 42);
}

TEST(PictureFile, TheReaderIsChosenByTheFirstBytes) {
  test::TempDir dir;
  // The names contradict the contents, so a choice by extension would fail. The text has neither
  // signature, and the reason expected for it is the PNG reader's.
  dir.Write("png.bmp", FileBytes(Data("pngsuite/basn3p04.png")));
  dir.Write("bmp.png", FileBytes(Data("bmpsuite/g/pal4.bmp")));
  dir.Write("text.png", Bytes(40, 'x'));
  auto png = ReadPicture("png.bmp");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png->format, "PNG");
  EXPECT_EQ(png->kind, "4-bit indexed");
  auto bmp = ReadPicture("bmp.png");
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(bmp->format, "BMP");
  EXPECT_EQ(bmp->depth, 4);
  EXPECT_EQ(bmp->palette.size(), 12u);
  EXPECT_EQ(ReadPicture("text.png").error.Reason(), "Not a PNG file");
  EXPECT_EQ(ReadPicture("missing.png").error.err, ENOENT);
}

TEST(PictureFile, TheHeaderAloneTellsWhatTheWholeFileDoes) {
  std::vector<std::string> paths;
  for (const char* suite : {"pngsuite", "bmpsuite/g"})
    for (auto& e : std::filesystem::directory_iterator(Data(suite)))
      if (e.path().filename().string()[0] != 'x' &&
          (e.path().extension() == ".png" || e.path().extension() == ".bmp"))
        paths.push_back(e.path().string());
  for (const std::string& path : paths) {
    // The palette and transparent index must match too, so a read without pixels still has to go
    // as far as these.
    auto whole = ReadPicture(path), head = ReadPicture(path, false);
    ASSERT_TRUE(whole.ok() && head.ok()) << path;
    EXPECT_EQ(std::tie(head->width, head->height, head->format, head->depth, head->kind,
                       head->indexed, head->palette, head->transparentIndex),
              std::tie(whole->width, whole->height, whole->format, whole->depth, whole->kind,
                       whole->indexed, whole->palette, whole->transparentIndex))
        << path;
    EXPECT_TRUE(head->index.empty() && head->rgba.empty()) << path;
  }
  // pngsuite gives 161 of these, so at least 20 bitmaps must have been found as well.
  EXPECT_GT(paths.size(), 180u);
}

TEST(PictureFile, MappingKeepsIndicesAndMatchesColoursLikeTheEditor) {
  VGAPaletteType pal{};
  for (int i = 0; i < 256; i++)
    pal[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4 % 64),
              static_cast<uint8_t>(63 - i % 64)};
  Picture indexed;
  indexed.indexed = true;
  indexed.width = 3, indexed.height = 1;
  indexed.palette = {{255, 255, 255}};
  indexed.index = {0, 200, 255};  // kept, whatever the picture's colours
  EXPECT_EQ(MapToPalette(indexed, pal, 9), indexed.index);

  Picture rgba;
  rgba.width = 8, rgba.height = 1;
  rgba.rgba = {{0, 0, 0, 127},   {0, 0, 0, 128},      {255, 255, 255, 255}, {4, 8, 12, 255},
               {7, 11, 15, 255}, {200, 10, 100, 200}, {200, 10, 100, 0},    {200, 10, 100, 255}};
  const std::vector<uint8_t> got = MapToPalette(rgba, pal, 9);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0], 9);  // alpha below 128 is the transparent index
  EXPECT_EQ(got[6], 9);
  for (size_t i : {1, 2, 3, 4, 5, 7}) {
    const Rgba8 c = rgba.rgba[i];
    EXPECT_EQ(got[i], Grafikk::FinnFarge(c.r >> 2, c.g >> 2, c.b >> 2, pal)) << i;
  }
  EXPECT_EQ(got[3], got[4]);  // the same 6-bit levels
  EXPECT_EQ(got[5], got[7]);  // alpha does not change the colour
  Picture clearColour = rgba;
  clearColour.rgba = {{9 << 2, 2 << 2, 54 << 2, 255}};  // entry 9's own colour, opaque
  EXPECT_EQ(MapToPalette(clearColour, pal, 9), std::vector<uint8_t>{8});  // 8 and 10 are 2 off
}

// An opaque pixel is matched among the entries but the clear one, by the same rule: the
// least sum of level differences, the lowest index on ties (the built-in palette holds black
// at 0, 8 and 16 to 19, and many other twins).
TEST(PictureFile, TheNearestColourButOneIsTheNearestOfTheOthers) {
  const VGAPaletteType pal = BuiltInPalette();
  for (int skip : {0, 8, 16, 100, 254, 255}) {
    NearestColour nearest(pal, skip);
    for (int r = 0; r < 64; r += 3)
      for (int g = 0; g < 64; g += 3)
        for (int b = 0; b < 64; b += 3) {
          int best = -1, least = 0;
          for (int i = 0; i < 256; i++) {
            const int d = std::abs(pal[i].RgbRed - r) + std::abs(pal[i].RgbGreen - g) +
                          std::abs(pal[i].RgbBlue - b);
            if (i != skip && (best < 0 || d < least)) best = i, least = d;
          }
          ASSERT_EQ(nearest(static_cast<uint8_t>(r << 2), static_cast<uint8_t>(g << 2),
                            static_cast<uint8_t>(b << 2)),
                    best)
              << skip << ": " << r << ", " << g << ", " << b;
        }
  }
}

}  // namespace
}  // namespace kyvo
