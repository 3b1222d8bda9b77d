// The BMP reader and the picture cut-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bytes.h"
#include "editing.h"
#include "formats/bmp.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Editing;
using test::Fixture;
using test::Put32;

// A plain BMP as most programs write it: 40-byte header, 256 colours, rows bottom first
// (top first for a negative height), each padded to four bytes.
Bytes MakeBmp(int32_t w, int32_t h, const std::function<uint8_t(int, int)>& px) {
  const int rows = h < 0 ? -h : h, stride = w > 0 ? (w + 3) / 4 * 4 : 0;
  Bytes b(1078 + static_cast<size_t>(stride) * static_cast<size_t>(rows), 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 1078);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  b[26] = 1, b[28] = 8;
  for (int i = 0; i < 256; i++) b[54 + 4 * i] = static_cast<uint8_t>(255 - i);
  for (int i = 0; i < rows; i++)
    for (int x = 0; x < w; x++)
      b[1078 + static_cast<size_t>(i * stride + x)] = px(x, h < 0 ? i : rows - 1 - i);
  return b;
}
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x * 3 + y * 7); }

IoResult<BmpPicture> Read(const Bytes& b) { return ReadBmp(MemorySource(b.data(), b.size())); }

TEST(Bmp, SizesRowsAndFileLengths) {
  const Bytes full = MakeBmp(640, 480, Pattern);
  ASSERT_EQ(full.size(), 308278u);
  Bytes longer = full;
  longer.push_back(0);
  const Bytes shorter(full.begin(), full.end() - 1);
  Bytes packed = MakeBmp(8, 2, Pattern);
  Put32(packed, 30, 7);  // no compression that BMP files know
  Bytes rgb = MakeBmp(8, 2, Pattern);
  rgb[28] = 24;
  struct Case {
    const char* what;
    Bytes bytes;
    std::string refused;
  } cases[] = {
      {"640 x 480", full, ""},
      {"one byte longer", longer, ""},
      {"one byte short", shorter, BmpTooShort},
      {"641 wide", MakeBmp(641, 2, Pattern), BmpTooLarge},
      {"481 high", MakeBmp(2, 481, Pattern), BmpTooLarge},
      {"481 high top-down", MakeBmp(2, -481, Pattern), BmpTooLarge},
      {"no width", MakeBmp(0, 2, Pattern), BmpTooLarge},
      {"negative width", MakeBmp(-4, 2, Pattern), BmpTooLarge},
      {"no height", MakeBmp(4, 0, Pattern), BmpTooLarge},
      {"compressed", packed, "Error. Compressed pictures cannot be read..."},
      {"24 bits in the rows of 8", rgb, BmpTooShort},
      {"not a BMP", Bytes{'P', '6', 0, 0}, "Error. Not a BMP picture..."},
      {"cut in its header", Bytes(full.begin(), full.begin() + 30), BmpTooShort},
  };
  for (const Case& c : cases) {
    auto p = Read(c.bytes);
    ASSERT_TRUE(p.ok()) << c.what;
    EXPECT_EQ(p->refused, c.refused) << c.what;
  }
  auto wide = Read(MakeBmp(641, 2, Pattern));
  EXPECT_TRUE(wide->sized);  // the readouts show the refused size
  EXPECT_EQ(wide->width, 641);

  // Rows of 30 pixels lie 32 bytes apart; both row orders are read upright.
  for (int32_t h : {10, -10}) {
    auto p = Read(MakeBmp(30, h, Pattern));
    ASSERT_TRUE(p.ok() && p->refused.empty());
    EXPECT_EQ(p->height, h);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 30; x++)
        ASSERT_EQ(p->pixels[static_cast<size_t>(y * 30 + x)], Pattern(x, y));
    EXPECT_EQ(p->colours[17].b, 255 - 17);
  }
}

TEST(Bmp, SuitePicturesAreReadAsTheSameOrRefused) {
  // These hold the same indices in their top-left 16 x 16, whatever their headers.
  const char* same[] = {
      "g/pal8.bmp",      "g/pal8-0.bmp",          "g/pal8os2.bmp",        "g/pal8topdown.bmp",
      "g/pal8v4.bmp",    "g/pal8v5.bmp",          "g/pal8w124.bmp",       "g/pal8w125.bmp",
      "g/pal8w126.bmp",  "q/pal8offs.bmp",        "q/pal8os2-hs.bmp",     "q/pal8os2-sz.bmp",
      "q/pal8os2sp.bmp", "q/pal8os2v2-16.bmp",    "q/pal8os2v2-40sz.bmp", "q/pal8os2v2-sz.bmp",
      "q/pal8os2v2.bmp", "q/pal8oversizepal.bmp", "b/badpalettesize.bmp"};
  auto corner = [](const BmpPicture& p) {
    Bytes c;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) c.push_back(p.pixels[static_cast<size_t>(y * p.width + x)]);
    return c;
  };
  auto ref = Read(Fixture("bmpsuite/g/pal8.bmp"));
  ASSERT_TRUE(ref.ok() && ref->refused.empty());
  for (const char* f : same) {
    auto p = Read(Fixture(std::string("bmpsuite/") + f));
    ASSERT_TRUE(p.ok()) << f;
    ASSERT_EQ(p->refused, "") << f;
    EXPECT_EQ(corner(*p), corner(*ref)) << f;
    for (int i = 0; i < 252; i++)
      ASSERT_TRUE(p->colours[i].r == ref->colours[i].r && p->colours[i].b == ref->colours[i].b)
          << f << " " << i;
  }
  const std::pair<const char*, std::string> others[] = {
      {"g/pal8gs.bmp", ""},
      {"g/pal8nonsquare.bmp", ""},
      {"b/pal8badindex.bmp", ""},
      {"g/pal8rle.bmp", ""},
      {"q/pal8rlecut.bmp", ""},
      {"b/badrle.bmp", BmpOutside},
      {"b/rletopdown.bmp", "Error. Top-down compressed pictures cannot be read..."},
      {"b/badwidth.bmp", BmpTooLarge},
      {"b/reallybig.bmp", BmpTooLarge},
      {"b/badbitcount.bmp", "Error. 30000-bit pictures cannot be read..."},
      {"b/badheadersize.bmp", ""},
      {"b/shortfile.bmp", BmpTooShort},
      {"g/pal4.bmp", ""},
      {"g/rgb24.bmp", ""},
      {"q/rgb24png.bmp", "Error. Pictures with PNG inside cannot be read..."},
  };
  for (const auto& [f, refused] : others) {
    auto p = Read(Fixture(std::string("bmpsuite/") + f));
    ASSERT_TRUE(p.ok()) << f;
    EXPECT_EQ(p->refused, refused) << f;
  }
  // Indices past a short colour table are black.
  auto bad = Read(Fixture("bmpsuite/b/pal8badindex.bmp"));
  EXPECT_EQ(bad->colours[200].r + bad->colours[200].g + bad->colours[200].b, 0);
}

// The colour of a cell of grid.bmp (100 x 50, cells of 10 x 10, 40 colours), as the
// picture was made; each level is a multiple of 4, so it is exact in 6 bits.
Farger GridColour(int x, int y) {
  const int c = (x / 10 + (y / 10) * 10) % 40;
  return {static_cast<uint8_t>((c * 23) % 64), static_cast<uint8_t>((c * 11 + 7) % 64),
          static_cast<uint8_t>((c * 5 + 3) % 64)};
}

// The cut-out with one picture in the test directory, which the selector lists as row 3
// (after "/", "~" and "..").
struct Cutout : Editing {
  test::ScopedEnv home{"HOME", s.dir.path.string()};
  explicit Cutout(uint16_t w = 16, uint16_t h = 16) : Editing(w, h) {}
  void Picture(const Bytes& b) {
    for (auto& e : std::filesystem::directory_iterator(s.dir.path))
      if (e.path().extension() == ".BMP") std::filesystem::remove(e.path());
    s.dir.Write("PIC.BMP", b);
  }
  // Picks the picture, then clicks at (x, y), where the frame's corner goes.
  void Cut(bool adapt, int x, int y, const std::string& more = "") {
    ASSERT_TRUE(
        Do("click 250 175\n" + more + "click " + std::to_string(x) + " " + std::to_string(y),
           [&] { k.KlippFraFil(adapt); }));
  }
  uint8_t At(int c, int r) const {
    return k.Current->Iconpeker[4 + static_cast<size_t>(r * k.BoxWidth + c)];
  }
};

TEST(Cutout, PicturesFromCommonToolsGiveThePieceUnderTheFrame) {
  // grid.bmp: ImageMagick, BMP3 with a 40-byte header; grid-v5.bmp: ImageMagick, 124-byte
  // header; grid-os2.bmp: netpbm, OS/2 1.x header with three-byte colours; grid-rle.bmp:
  // ImageMagick, RLE8; grid-24.bmp: ImageMagick, 24 bits, matched to the palette whichever
  // button chose the command.
  for (auto [file, adapt] : {std::pair{"grid.bmp", true},
                             {"grid-v5.bmp", true},
                             {"grid-os2.bmp", true},
                             {"grid-rle.bmp", true},
                             {"grid-24.bmp", true},
                             {"grid-24.bmp", false}}) {
    Cutout t;
    Kyvo& k = t.k;
    for (int c = 0; c < 40; c++) k.Pal[100 + c] = GridColour(c % 10 * 10, c / 10 * 10);
    t.Picture(Fixture(file));
    // The frame's corner can reach (84, 34) and no further.
    t.Cut(adapt, 200, 200);
    EXPECT_EQ(k.xpos, 84) << file;
    EXPECT_EQ(k.ypos, 34) << file;
    for (int r = 0; r < 16; r++)
      for (int c = 0; c < 16; c++) {
        const Farger want = GridColour(84 + c, 34 + r);
        ASSERT_EQ(k.Pal[t.At(c, r)], want) << file << " " << c << "," << r;
      }
    EXPECT_EQ(k.BoxWidth, 16);
    EXPECT_EQ(t.Px(k.sxs + 15, k.sys + 15), t.At(15, 15));  // shown in the image box
  }
  // Without adapting, the picture's own indices: whatever entry the file gave the colour.
  Cutout t;
  const Bytes file = Fixture("grid.bmp");
  t.Picture(file);
  t.PaintBox(77);
  t.k.SaveCurrent(t.k.Current);
  const ImageBlock before = t.k.Current->Iconpeker;
  t.Cut(false, 3, 5);
  auto pic = Read(file);
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      const Rgb8 got = pic->colours[t.At(c, r)];
      const Farger want = GridColour(3 + c, 5 + r);
      ASSERT_TRUE(got.r / 4 == want.RgbRed && got.g / 4 == want.RgbGreen &&
                  got.b / 4 == want.RgbBlue);
    }
  t.k.UndoIconFunc();  // the cut-out can be undone
  EXPECT_EQ(t.k.Current->Iconpeker, before);
}

TEST(Cutout, EveryVariantOfTheSuitePictureCutsTheSamePiece) {
  auto piece = [](const std::string& f, bool adapt) {
    Cutout t(8, 8);
    t.Picture(Fixture("bmpsuite/" + f));
    t.Cut(adapt, 5, 7);
    return t.k.Current->Iconpeker;
  };
  const ImageBlock plain = piece("g/pal8.bmp", false), adapted = piece("g/pal8.bmp", true);
  for (const char* f :
       {"g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp",
        "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp", "q/pal8offs.bmp"}) {
    EXPECT_EQ(piece(f, false), plain) << f;
    EXPECT_EQ(piece(f, true), adapted) << f;
  }
}

TEST(Cutout, ASmallPictureHoldsTheFrameAtTheCorner) {
  Cutout t(64, 64);
  t.Picture(MakeBmp(40, 40, Pattern));
  t.Cut(false, 0, 0, "move 300 300\n");
  EXPECT_EQ(t.k.xpos, 0);
  EXPECT_EQ(t.k.ypos, 0);
  for (int r = 0; r < 64; r++)
    for (int c = 0; c < 64; c++)
      ASSERT_EQ(t.At(c, r), c < 40 && r < 40 ? Pattern(c, r) : 0) << c << "," << r;
}

// The click that places the frame picks a piece of the picture, not whatever of the main
// screen lies at that point: no slider, colour, tile or object-number entry.
TEST(Cutout, TheChoosingClickIsNoPressOnTheMainScreen) {
  // Both sliders, the palette strip, the tile preview, the object-number field.
  for (auto [x, y] : {std::pair{90, 230}, {125, 230}, {300, 380}, {520, 120}, {75, 55}}) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    Cutout t;
    Kyvo& k = t.k;
    t.Objects(3, 0);
    t.Picture(MakeBmp(640, 480, Pattern));
    auto preview = [&] {
      Bytes v;
      for (int y = 100; y <= 227; y++)
        for (int x = 500; x <= 627; x++) v.push_back(t.Px(x, y));
      return v;
    };
    const Bytes before = preview();
    EXPECT_FALSE(t.Do("click 490 459\nwait 50\nclick 250 175\nclick " + at +
                          "\nwait 50\nkey g\nmove 400 300\nwait 50",
                      [&] { k.Editor(); }));
    EXPECT_EQ(t.At(0, 0), Pattern(x, y)) << at;  // the piece was cut there
    EXPECT_EQ(k.Treshold, 50) << at;
    EXPECT_EQ(k.TrspVal, 50) << at;
    EXPECT_EQ(k.RedColor, 1) << at;
    EXPECT_TRUE(preview() == before) << at;
    EXPECT_TRUE(k.Grid) << at;  // the next key is a command again
  }
}

TEST(Cutout, RefusedPicturesLeaveTheObjectAsItWas) {
  const std::pair<Bytes, std::string> cases[] = {
      {MakeBmp(641, 8, Pattern), BmpTooLarge},
      {Bytes(1100, 'B'), "Error. Not a BMP picture..."},
      {Fixture("bmpsuite/b/badrle.bmp"), BmpOutside},
  };
  for (const auto& [bytes, message] : cases) {
    Cutout t;
    Kyvo& k = t.k;
    t.Objects({{16, 16}, {8, 8}}, 1);
    const ImageBlock before = k.Current->Iconpeker;
    t.Picture(bytes);
    ASSERT_TRUE(
        t.Do("click 250 175\ndump refused.raw\nclick 10 10", [&] { k.KlippFraFil(false); }));
    EXPECT_EQ(k.Current->Iconpeker, before);
    EXPECT_EQ(k.ObjectCount(), 2);
    EXPECT_EQ(k.BoxWidth, 8);
    // The message stands at (200, 200) in White; the readouts at (500, 10) show the size.
    const Bytes dump = t.s.dir.Read("refused.raw");
    auto white = [&](int x1, int y1, int x2, int y2) {
      int n = 0;
      for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) n += dump[768 + static_cast<size_t>(y * 640 + x)] == k.White;
      return n;
    };
    EXPECT_GT(white(200, 200, 200 + 8 * static_cast<int>(message.size()), 207), 50) << message;
    EXPECT_EQ(white(0, 208, 639, 479), 0);
    if (message == BmpTooLarge) {
      EXPECT_GT(white(500, 10, 580, 27), 50);
    }
  }
}

}  // namespace
}  // namespace kyvo
