// Palette files: the .SVP round trip and lengths, BMP colour tables, ILBM colour maps, and the
// files that are refused with the palette left as it was.
//
// Tool-written fixtures in tests/data, from a 4 x 1 picture of (3,128,255) (252,253,254)
// (3,7,11) (0,0,0), and a 5 x 4 one of those and 16 more colours for the 8-bit BMP:
//   convert c.ppm -type Palette BMP3:pal-im4.bmp     40-byte header, 4 bits, 16 entries
//   convert c20.ppm -type Palette BMP3:pal-im8.bmp   40-byte header, 8 bits, 256 entries
//   convert c.ppm -type Palette BMP:pal-v5.bmp       124-byte header, the table at 138
//   convert c.ppm -type Palette BMP2:pal-os2.bmp     12-byte OS/2 header, 3-byte entries
//   ppmtoilbm c.ppm > pal-ppm.lbm
// pal-anno.lbm is hand-made: BMHD, an odd-length ANNO chunk, CMAP of two entries, BODY.
#include <gtest/gtest.h>

#include <cerrno>

#include "bytes.h"
#include "editing.h"
#include "paledit/paledit.h"
#include "screen_read.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Cat;
using test::Data;
using test::Put32;
using Entries = std::vector<std::pair<int, Farger>>;

// Every entry (1, 2, 3): whatever a reader does not set stays so.
VGAPaletteType Marked() {
  VGAPaletteType p;
  p.fill({1, 2, 3});
  return p;
}

TEST(SvpFile, SaverWritesTheBytesThatLoadRGBReadsBack) {
  test::Session s;
  PalEdit& p = s.k->palEdit;
  for (int i = 0; i < 256; i++)  // levels above 63 are kept as they are
    p.Paltyp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                   static_cast<uint8_t>(i * 7)};
  p.FilNavn = "ROUND.SVP";
  p.Saver();
  const Bytes bytes = s.dir.Read("ROUND.SVP");
  ASSERT_EQ(bytes.size(), 768u);
  EXPECT_EQ(bytes, EncodeSvp(p.Paltyp));
  EXPECT_EQ((Bytes{bytes[300], bytes[301], bytes[302]}), (Bytes{100, 155, 188}));

  VGAPaletteType back = Marked();
  ASSERT_TRUE(LoadRGB("ROUND.SVP", back).ok());
  EXPECT_EQ(back, p.Paltyp);
  EXPECT_EQ(EncodeSvp(back), bytes);
}

TEST(SvpFile, ALongFileGivesItsFirst768BytesAShortOneIsRefused) {
  test::TempDir dir;
  Bytes bytes(800);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i % 64);
  dir.Write("LONG.SVP", bytes);
  dir.Write("SHORT.SVP", Bytes(bytes.begin(), bytes.begin() + 700));

  VGAPaletteType pal = Marked();
  ASSERT_TRUE(LoadRGB("LONG.SVP", pal).ok());
  EXPECT_EQ(EncodeSvp(pal), Bytes(bytes.begin(), bytes.begin() + 768));

  pal = Marked();
  auto r = LoadRGB("SHORT.SVP", pal);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.Reason(), "shorter than 768 bytes");
  EXPECT_EQ(pal, Marked());

  r = LoadPaletteFile("MISSING.SVP", pal);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.err, ENOENT);
  EXPECT_EQ(pal, Marked());
}

TEST(SvpFile, AFailedSaveIsShownAndWritesNothing) {
  test::Session s;
  PalEdit& p = s.k->palEdit;
  p.FilNavn = "NODIR/PAL.SVP";
  EXPECT_TRUE(s.Do("wait\nkey Enter", [&] { p.Saver(); }));
  EXPECT_TRUE(s.m.ScriptDone());  // the box waited for its Enter
  EXPECT_FALSE(std::filesystem::exists("NODIR"));
}

// The message keeps its words with a long path: the path loses its start, as in the selector.
TEST(LoadPalette, ALongPathIsShortenedFromTheLeftInTheMessage) {
  test::Editing e;
  const std::string dir = std::string(80, 'd');
  std::filesystem::create_directory(dir);
  e.s.dir.Write(dir + "/SHORT.SVP", {1, 2, 3});
  const std::string name = e.s.dir.File(dir + "/SHORT.SVP");
  VGAPaletteType pal = Marked();
  EXPECT_TRUE(e.Do("wait\ndump box\nkey Enter", [&] { LoadChosenPalette(e.k, name, pal); }));
  // The message line: its words, then the path's last 60 characters.
  const auto box = test::ReadDump(e.s.dir.File("box"));
  EXPECT_EQ(test::MessageLine(box.data(), 74, e.k.Black),
            "Cannot load .." + name.substr(name.size() - 60));
  EXPECT_EQ(pal, Marked());
}

struct FixtureCase {
  const char* file;
  int count;  // entries the file sets; the rest keep their levels
  Entries entries;
};

void ExpectPalette(const FixtureCase& c, const VGAPaletteType& pal) {
  for (const auto& [i, f] : c.entries) EXPECT_EQ(pal[i], f) << c.file << " entry " << i;
  if (c.count < 256) {
    EXPECT_EQ(pal[c.count], (Farger{1, 2, 3})) << c.file;
  }
}

TEST(BmpPalette, TablesOfToolWrittenFilesBecomeSixBitLevels) {
  // The entry blue 255, green 128, red 3 gives (0, 32, 63).
  const Entries four{{0, {0, 0, 0}}, {1, {0, 1, 2}}, {2, {0, 32, 63}}, {3, {63, 63, 63}}};
  const FixtureCase cases[] = {
      {"pal-im4.bmp", 16, four},
      {"pal-v5.bmp", 16, four},
      {"pal-os2.bmp", 16, four},
      {"pal-im8.bmp",
       256,
       {{1, {0, 1, 2}}, {18, {0, 32, 63}}, {19, {63, 63, 63}}, {255, {0, 0, 0}}}},
  };
  for (const auto& c : cases) {
    VGAPaletteType pal = Marked();
    auto r = LoadPaletteFile(Data(c.file), pal);
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error.Reason();
    ExpectPalette(c, pal);
  }
}

TEST(BmpPalette, APictureWithoutAColourTableBringsTheColoursOfItsPixels) {
  // grid-24.bmp: 40 colours in cells of 10 x 10, colour c in cell c of the rows of ten.
  VGAPaletteType pal = Marked();
  auto grid = ReadPaletteFile(Data("grid-24.bmp"), DecodeBmpPalette, pal);
  ASSERT_TRUE(grid.ok()) << grid.error.Reason();
  EXPECT_EQ(grid->count, 40);
  EXPECT_EQ(grid->merged, 0);
  for (int c = 0; c < 40; c++)
    ASSERT_EQ(pal[c],
              (Farger{static_cast<uint8_t>(c * 23 % 64), static_cast<uint8_t>((c * 11 + 7) % 64),
                      static_cast<uint8_t>((c * 5 + 3) % 64)}))
        << c;
  EXPECT_EQ(pal[40], (Farger{1, 2, 3}));

  // 5044 colours become 256 or nearly (an entry that is no pixel's nearest is left out); a
  // table that a true-colour picture carries is still taken.
  auto many = ReadPaletteFile(Data("bmpsuite/g/rgb24.bmp"), DecodeBmpPalette, pal);
  ASSERT_TRUE(many.ok());
  EXPECT_GT(many->count, 240);
  EXPECT_EQ(many->merged, 5044 - many->count);
  EXPECT_GT(many->largest, 0);
  auto table = ReadPaletteFile(Data("bmpsuite/g/rgb24pal.bmp"), DecodeBmpPalette, pal);
  ASSERT_TRUE(table.ok());
  EXPECT_EQ(table->count, 256);
  EXPECT_EQ(pal[100], (Farger{25, 25, 25}));
}

TEST(IlbmPalette, ColourMapsAreFoundByTheirChunk) {
  const FixtureCase cases[] = {
      {"pal-ppm.lbm", 4, {{0, {0, 32, 63}}, {1, {63, 63, 63}}, {2, {0, 1, 2}}, {3, {0, 0, 0}}}},
      {"pal-anno.lbm", 2, {{0, {63, 63, 63}}, {1, {0, 1, 2}}}},
  };
  for (const auto& c : cases) {
    VGAPaletteType pal = Marked();
    auto r = LoadPaletteFile(Data(c.file), pal);
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error.Reason();
    ExpectPalette(c, pal);
  }
}

// A BMP with a 40-byte header: bits per pixel, declared entries, and the entries present.
// Entry i gives the levels (i + 32, i + 16, i) modulo 64, each byte with a remainder to drop.
Bytes Bmp(uint16_t bits, uint32_t declared, int present) {
  Bytes b(54);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 14, 40);
  b[28] = static_cast<uint8_t>(bits);
  Put32(b, 46, declared);
  for (int i = 0; i < present; i++)
    b.insert(b.end(), {static_cast<uint8_t>(4 * i + 1), static_cast<uint8_t>(4 * i + 65),
                       static_cast<uint8_t>(4 * i + 131), 0});
  return b;
}
Farger BmpEntry(int i) {
  return {static_cast<uint8_t>((i + 32) % 64), static_cast<uint8_t>((i + 16) % 64),
          static_cast<uint8_t>(i % 64)};
}

// n colour-map bytes, byte k giving the level k modulo 64 with a remainder to drop.
Bytes Ramp(int n) {
  Bytes b;
  for (int k = 0; k < n; k++) b.push_back(static_cast<uint8_t>(4 * k + 3));
  return b;
}
Farger IlbmEntry(int i) {
  return {static_cast<uint8_t>(3 * i % 64), static_cast<uint8_t>((3 * i + 1) % 64),
          static_cast<uint8_t>((3 * i + 2) % 64)};
}

Bytes Chunk(const char* id, Bytes data) {
  Bytes c(id, id + 4);
  const uint32_t n = static_cast<uint32_t>(data.size());
  c.insert(c.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                     static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  c.insert(c.end(), data.begin(), data.end());
  if (n & 1) c.push_back(0);
  return c;
}

Bytes Form(const char* type, const Bytes& chunks) {
  Bytes body(type, type + 4);
  body.insert(body.end(), chunks.begin(), chunks.end());
  return Chunk("FORM", body);
}

TEST(PaletteDecoders, HandMadeFiles) {
  const struct {
    const char* what;
    PaletteReader decode;
    Bytes file;
    std::string why;  // "" when read
    int count;
  } cases[] = {
      {"8 bits, 0 declared", DecodeBmpPalette, Bmp(8, 0, 256), "", 256},
      {"2 bits, 0 declared", DecodeBmpPalette, Bmp(2, 0, 4), "", 4},
      {"8 bits, 3 declared", DecodeBmpPalette, Bmp(8, 3, 3), "", 3},
      {"more than 256 declared", DecodeBmpPalette, Bmp(8, 1000, 256), "", 256},
      {"pixels after entry 4", DecodeBmpPalette,
       [] {
         Bytes b = Bmp(8, 0, 256);
         b[10] = 54 + 20;
         return b;
       }(),
       "", 5},
      {"pixels inside the header", DecodeBmpPalette,
       [] {
         Bytes b = Bmp(8, 0, 256);
         b[10] = 50;
         return b;
       }(),
       "not a BMP picture", 0},
      {"table cut short", DecodeBmpPalette, Bmp(8, 0, 255), "colour table cut short", 0},
      // Without a colour table the pixels are read, and this file has none.
      {"24 bits, no table", DecodeBmpPalette, Bmp(24, 0, 0),
       "Error. File must be 16384x16384 or lower...", 0},
      {"not BM", DecodeBmpPalette, Cat({{'P', 'K'}, Bmp(8, 0, 256)}), "not a BMP picture", 0},
      {"empty", DecodeBmpPalette, {}, "not a BMP picture", 0},
      {"header size 8", DecodeBmpPalette,
       [] {
         Bytes b = Bmp(8, 0, 256);
         b[14] = 8;
         return b;
       }(),
       "not a BMP picture", 0},
      {"header cut short", DecodeBmpPalette,
       [] {
         Bytes b = Bmp(8, 0, 0);
         b.resize(40);
         return b;
       }(),
       "header cut short", 0},
      {"CMAP after other chunks", DecodeIlbmPalette,
       Form("ILBM", Cat({Chunk("BMHD", Bytes(20)), Chunk("CAMG", Bytes(4)), Chunk("ANNO", {'x'}),
                         Chunk("CMAP", Ramp(6))})),
       "", 2},
      {"Deluxe Paint PBM", DecodeIlbmPalette, Form("PBM ", Chunk("CMAP", Ramp(3))), "", 1},
      {"300 entries", DecodeIlbmPalette, Form("ILBM", Chunk("CMAP", Ramp(900))), "", 256},
      {"CMAP cut short", DecodeIlbmPalette,
       [] {
         Bytes b = Form("ILBM", Chunk("CMAP", Bytes(30)));
         b.resize(b.size() - 1);
         return b;
       }(),
       "colour map cut short", 0},
      {"CMAP of two bytes", DecodeIlbmPalette, Form("ILBM", Chunk("CMAP", Ramp(2))),
       "no colour map", 0},
      {"no CMAP", DecodeIlbmPalette, Form("ILBM", Chunk("BMHD", Bytes(20))), "no colour map", 0},
      {"chunk size past the end", DecodeIlbmPalette,
       Cat({Form("ILBM", Chunk("BMHD", Bytes(20))), {'A', 'N', 'N', 'O', 0xFF, 0xFF, 0xFF, 0xFF}}),
       "no colour map", 0},
      {"8SVX", DecodeIlbmPalette, Form("8SVX", Chunk("CMAP", {0, 4, 8})), "not an IFF ILBM picture",
       0},
      {"no FORM", DecodeIlbmPalette, Chunk("CAT ", Form("ILBM", Chunk("CMAP", {0, 4, 8}))),
       "not an IFF ILBM picture", 0},
  };
  for (const auto& c : cases) {
    VGAPaletteType pal = Marked();
    auto r = c.decode(MemorySource(c.file.data(), c.file.size()), pal);
    EXPECT_EQ(r.ok() ? "" : r.error.Reason(), c.why) << c.what;
    if (!c.why.empty()) {
      EXPECT_EQ(pal, Marked()) << c.what;
      continue;
    }
    const bool bmp = c.decode == DecodeBmpPalette;
    for (int i = 0; i < c.count; i++)
      ASSERT_EQ(pal[i], bmp ? BmpEntry(i) : IlbmEntry(i)) << c.what << " entry " << i;
    if (c.count < 256) {
      EXPECT_EQ(pal[c.count], (Farger{1, 2, 3})) << c.what;
    }
  }
}

TEST(LoadPaletteFile, ChoosesTheReaderByTheExtensionInAnyCase) {
  test::TempDir dir;
  std::filesystem::copy_file(Data("pal-im4.bmp"), "pal.bmp");
  std::filesystem::copy_file(Data("pal-im4.bmp"), "PAL.PCX");
  std::filesystem::copy_file(Data("pal-im4.bmp"), "BMP.LBM");
  dir.Write("x.Svp", Bytes(768, 9));

  VGAPaletteType pal = Marked();
  ASSERT_TRUE(LoadPaletteFile(dir.File("pal.bmp"), pal).ok());
  EXPECT_EQ(pal[2], (Farger{0, 32, 63}));

  ASSERT_TRUE(LoadPaletteFile("x.Svp", pal).ok());
  EXPECT_EQ(pal[2], (Farger{9, 9, 9}));

  pal = Marked();
  auto r = LoadPaletteFile("PAL.PCX", pal);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  auto wrong = LoadPaletteFile("BMP.LBM", pal);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error.Reason(), "not an IFF ILBM picture");
  EXPECT_EQ(pal, Marked());
}

}  // namespace
}  // namespace kyvo
