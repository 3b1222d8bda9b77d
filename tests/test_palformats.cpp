// The palette formats shared by the editor and kyvo-convert: every writer read back by its
// reader, hand-made files of other tools' formats and their refusals, the choice of format
// by name, and palette files of any size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "bytes.h"
#include "formats/palette.h"
#include "formats/picture.h"
#include "session.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Cat;
using test::Le;
using test::Text;

// Runs one reader over bytes held in memory, so the format cases need no file on disk. The palette
// goes in by reference: a test sees both what a read set and what a refusal left alone.
IoResult<PaletteRead> Decode(PaletteReader read, const Bytes& b, VGAPaletteType& pal) {
  return read(MemorySource(b.data(), b.size(), "x"), pal);
}

// Every 6-bit level in each channel.
VGAPaletteType Levels() {
  // Three different runs, so that swapped channels or shifted entries would show. Since 7 has no
  // factor in common with 64, green also passes through all 64 levels, each four times. Entry 10
  // is (10, 9, 53): 73 modulo 64 is 9, and 245 modulo 64 is 53.
  VGAPaletteType p;
  for (int i = 0; i < 256; i++)
    p[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((7 * i + 3) % 64),
            static_cast<uint8_t>((255 - i) % 64)};
  return p;
}

// Takes each writable format through write, read and write again. The second write also catches a
// difference that the palette alone would hide, such as a changed header or line end.
TEST(PaletteFormats, EveryWriterIsReadBackExactly) {
  const VGAPaletteType pal = Levels();
  for (const char* name : {"svp", "gpl", "pal", "act", "hex", "png"}) {
    const PaletteFormat* f = FindPaletteFormat(name);
    // A format can be known and still have no writer, as bmp is, so the pointer is checked before
    // the call.
    ASSERT_TRUE(f && f->write) << name;
    const Bytes bytes = f->write(pal, "round");
    VGAPaletteType back{};
    auto r = Decode(f->read, bytes, back);
    ASSERT_TRUE(r.ok()) << name << ": " << r.error.Reason();
    EXPECT_EQ(r->count, 256) << name;
    // Nothing may count as changed here: the writers put out the 8-bit value that belongs to each
    // 6-bit level, and reading it gives that level back.
    EXPECT_EQ(r->changed, 0) << name;
    EXPECT_EQ(EncodeSvp(back), EncodeSvp(pal)) << name;
    EXPECT_EQ(f->write(back, "round"), bytes) << name << ": the same file again";
  }
}

TEST(PaletteFormats, WrittenAsOtherToolsWriteThem) {
  VGAPaletteType pal{};
  // The middle value shows how levels widen: 32 becomes 130, which is 32 * 4 plus its own top two
  // bits, 2. A plain shift would give 128, and 63 would end at 252 instead of 255.
  pal[0] = {63, 32, 1};  // 255 130 4
  const Bytes jascBytes = EncodeJascPal(pal), hexBytes = EncodeHex(pal);
  const std::string jasc(jascBytes.begin(), jascBytes.end()), hex(hexBytes.begin(), hexBytes.end());
  EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n255 130 4\r\n0 0 0\r\n")) << jasc;
  EXPECT_TRUE(hex.starts_with("ff8204\n000000\n")) << hex;
  // Six digits and a single line feed for each of the 256 entries; a CR LF ending, as the JASC
  // file has, would make it 8 bytes a line.
  EXPECT_EQ(hex.size(), 256u * 7);
  const Bytes act = EncodeAct(pal);
  ASSERT_EQ(act.size(), 768u);
  EXPECT_EQ((Bytes{act[0], act[1], act[2]}), (Bytes{255, 130, 4}));
  // A name cannot end the line it is on.
  const Bytes gpl = EncodeGpl(pal, "two\nlines");
  EXPECT_TRUE(std::string(gpl.begin(), gpl.end()).starts_with("GIMP Palette\nName: two lines\n"));

  auto swatch = DecodePng(EncodePngSwatch(pal), "swatch");
  ASSERT_TRUE(swatch.ok()) << swatch.error.Reason();
  ASSERT_TRUE(swatch->indexed);
  EXPECT_EQ(swatch->width, 16);
  EXPECT_EQ(swatch->height, 16);
  // Entries 1 to 255 are all black here, so only the stored indices can tell the cells apart. Cell
  // i must hold index i, row by row.
  for (int i = 0; i < 256; i++) ASSERT_EQ(swatch->index[i], i);
}

// A RIFF palette: chunks after "PAL ", the data chunk with its version, count and entries.
Bytes Riff(const Bytes& chunks) {
  // The RIFF size counts the four bytes of "PAL " and the chunks, but not the eight bytes before
  // them. A data chunk of two entries takes 20 bytes, so the size is 24.
  return Cat({Text("RIFF"), Le(4 + chunks.size(), 4), Text("PAL "), chunks});
}
// The count is written as given, whatever the entries hold, so that a case can declare 3 colours
// and bring the bytes of 2. Each entry is four bytes, the fourth being no colour level.
Bytes DataChunk(uint32_t count, const Bytes& entries) {
  const Bytes body = Cat({Le(0x300, 2), Le(count, 2), entries});
  return Cat({Text("data"), Le(body.size(), 4), body});
}
Bytes Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += line;
  return Text(s);
}

TEST(PaletteFormats, FilesOfOtherToolsAndTheirRefusals) {
  using Entries = std::vector<std::pair<int, Farger>>;
  // What the sample bytes become when their low two bits are dropped: 255 128 64 gives orange, 252
  // 253 254 gives white and 3 7 11 gives dark.
  const Farger orange{63, 32, 16}, white{63, 63, 63}, dark{0, 1, 2};
  const std::string bom = "\xEF\xBB\xBF";  // UTF-8 byte-order mark
  const struct {
    const char* what;
    PaletteReader read;
    // Byte order differs by format: RIFF numbers have the low byte first, while the count at the
    // end of a 772-byte ACT file has the high byte first, so {0, 2} is 2 and {1, 44} is 300.
    Bytes file;
    std::string why;  // "" when read
    // A level counts as changed when widening its 6-bit value does not give the byte in the file.
    // In 255 128 64, 255 survives, but 128 comes back as 130 and 64 as 65, which makes 2.
    int count = 0, changed = 0;
    Entries entries = {};
  } cases[] = {
      {"gpl: header, comment, names, CR LF",
       DecodeGpl,
       Text(
           "GIMP Palette\r\nName: x\r\nColumns: 4\r\n# c\r\n\r\n255 128 64\tOrange\r\n  0 0 4\r\n"),
       "",
       2,
       2,
       {{0, orange}, {1, {0, 0, 1}}}},
      {"gpl after a UTF-8 byte-order mark",
       DecodeGpl,
       Text(bom + "GIMP Palette\n0 0 4\n"),
       "",
       1,
       0,
       {{0, {0, 0, 1}}}},
      {"gpl: 300 colours", DecodeGpl, Cat({Text("GIMP Palette\n"), Repeat("1 2 3\n", 300)}),
       "more than 256 colours"},
      {"gpl: a level above 255", DecodeGpl, Text("GIMP Palette\n1 2 256\n"),
       "line 2: not three levels 0 to 255"},
      {"gpl: two levels", DecodeGpl, Text("GIMP Palette\n# x\n1 2\n"),
       "line 3: not three levels 0 to 255"},
      {"gpl: no first line", DecodeGpl, Text("Name: x\n1 2 3\n"), "not a GIMP palette"},
      {"gpl: no colours", DecodeGpl, Text("GIMP Palette\nName: x\n"), "no colours"},
      {"jasc",
       DecodeJascPal,
       Text("JASC-PAL\r\n0100\r\n2\r\n252 253 254\r\n3 7 11\r\n"),
       "",
       2,
       6,
       {{0, white}, {1, dark}}},
      {"jasc after a UTF-8 byte-order mark",
       DecodeJascPal,
       Text(bom + "JASC-PAL\r\n0100\r\n1\r\n0 0 4\r\n"),
       "",
       1,
       0,
       {{0, {0, 0, 1}}}},
      {"jasc: 300 declared", DecodeJascPal, Text("JASC-PAL\n0100\n300\n"), "more than 256 colours"},
      {"jasc: cut short", DecodeJascPal, Text("JASC-PAL\n0100\n3\n1 2 3\n"),
       "cut short: 3 colours declared, 1 given"},
      {"jasc: one declared, none given", DecodeJascPal, Text("JASC-PAL\n0100\n1\n"),
       "cut short: 1 colour declared, 0 given"},
      {"jasc: more than declared", DecodeJascPal, Text("JASC-PAL\n0100\n1\n0 0 0\n4 4 4\n"),
       "line 5: more colours than the count declares"},
      {"jasc: four numbers", DecodeJascPal, Text("JASC-PAL\n0100\n1\n1 2 3 4\n"),
       "line 4: not three levels 0 to 255"},
      {"jasc: other version", DecodeJascPal, Text("JASC-PAL\n0200\n1\n1 2 3\n"),
       "not a JASC-PAL or RIFF palette"},
      {"riff through the .pal reader, after an odd chunk",
       DecodeJascPal,
       Riff(Cat(
           {Text("note"), Le(1, 4), {'x', 0}, DataChunk(2, {255, 128, 64, 0, 252, 253, 254, 0})})),
       "",
       2,
       5,
       {{0, orange}, {1, white}}},
      {"riff: 300 colours", DecodeRiffPal, Riff(DataChunk(300, Bytes(1200))),
       "more than 256 colours"},
      {"riff: table cut short", DecodeRiffPal, Riff(DataChunk(3, Bytes(8))),
       "colour table cut short"},
      {"riff: no data chunk", DecodeRiffPal, Riff(Cat({Text("note"), Le(0, 4)})),
       "no colour table"},
      {"riff: not a palette", DecodeRiffPal, Cat({Text("RIFF"), Le(4, 4), Text("WAVE")}),
       "not a RIFF palette"},
      {"act of 768 bytes", DecodeAct, Cat({{252, 253, 254}, Bytes(765)}), "", 256, 3, {{0, white}}},
      {"act of 772 bytes, 2 used",
       DecodeAct,
       Cat({{3, 7, 11, 255, 128, 64}, Bytes(762), {0, 2, 255, 255}}),
       "",
       2,
       5,
       {{0, dark}, {1, orange}}},
      {"act of 700 bytes", DecodeAct, Bytes(700), "an ACT file is 768 or 772 bytes, not 700"},
      {"act: 300 used", DecodeAct, Cat({Bytes(768), {1, 44, 255, 255}}), "more than 256 colours"},
      {"hex: case, blank lines, CR LF",
       DecodeHex,
       Text("FF8040\n\n0a0b0C\r\n"),
       "",
       2,
       4,
       {{0, orange}, {1, {2, 2, 3}}}},
      {"hex after a UTF-8 byte-order mark",
       DecodeHex,
       Text(bom + "000004\n"),
       "",
       1,
       0,
       {{0, {0, 0, 1}}}},
      {"hex: a byte-order mark later", DecodeHex, Text("000004\n" + bom + "000004\n"),
       "line 2: not a colour RRGGBB"},
      {"hex: a # before", DecodeHex, Text("#ff8040\n"), "line 1: not a colour RRGGBB"},
      {"hex: 257 colours", DecodeHex, Repeat("000000\n", 257), "more than 256 colours"},
      {"hex: empty", DecodeHex, {}, "no colours"},
  };
  for (const auto& c : cases) {
    VGAPaletteType pal;
    pal.fill({1, 2, 3});
    const VGAPaletteType before = pal;
    auto r = Decode(c.read, c.file, pal);
    // One comparison settles both whether the file was read and why not. It must stop the test on
    // a mismatch, as the checks below rely on the outcome being the expected one.
    ASSERT_EQ(r.ok() ? "" : r.error.Reason(), c.why) << c.what;
    if (!r.ok()) {
      EXPECT_EQ(pal, before) << c.what << ": a refusal changes nothing";
      continue;
    }
    EXPECT_EQ(r->count, c.count) << c.what;
    EXPECT_EQ(r->changed, c.changed) << c.what;
    for (const auto& [i, f] : c.entries) EXPECT_EQ(pal[i], f) << c.what << " entry " << i;
    // The entry after the last one read must still hold the mark, which catches a reader that sets
    // one too many. With 256 colours there is no such entry, and the index would pass the end of
    // the array.
    if (c.count < 256) {
      EXPECT_EQ(pal[c.count], (Farger{1, 2, 3})) << c.what;
    }
  }
}

TEST(PaletteFormats, ChosenByNameOrExtensionInAnyCase) {
  const struct {
    const char* path;
    const char* format;  // nullptr: none
  } cases[] = {{"a.SVP", "svp"}, {"a.Gpl", "gpl"},  {"dir/a.pal", "pal"}, {"a.ACT", "act"},
               {"a.hex", "hex"}, {"a.png", "png"},  {"a.bmp", "bmp"},     {"a.LBM", "lbm"},
               {"a.iff", "lbm"}, {"a.ilbm", "lbm"}, {"a.pcx", nullptr},   {"a.d/pal", nullptr},
               {"gpl", nullptr}};
  // Only what follows a dot in the last part of the path counts: "a.d/pal" has its dot in the
  // directory, and a bare "gpl" is a format's name but no extension.
  for (const auto& c : cases) {
    const PaletteFormat* f = PaletteFormatOf(c.path);
    // A null pointer cannot become a std::string, so "none" stands in for it on both sides.
    EXPECT_EQ(f ? std::string(f->name) : "none", c.format ? c.format : "none") << c.path;
  }
  // The pointers themselves are compared: another name for a format leads to the same table entry,
  // not to a copy.
  EXPECT_EQ(FindPaletteFormat("ILBM"), FindPaletteFormat("lbm"));
  EXPECT_EQ(FindPaletteFormat("bmp")->write, nullptr);
  // RIFF palettes have no name of their own; they are reached through "pal", whose reader takes
  // both kinds.
  EXPECT_EQ(FindPaletteFormat("riff"), nullptr);
}

// A palette is read by its format's few bytes wherever they are: a file of 2 GB that is a
// hole after them reads as the small file does, and quickly.
TEST(PaletteFormats, FilesOfAnySizeGiveWhatTheirFormatHolds) {
  test::TempDir dir;
  Bytes svp(768);
  for (size_t i = 0; i < svp.size(); i++) svp[i] = static_cast<uint8_t>(i * 5 % 64);
  dir.Write("BIG.SVP", svp);
  // Copies are used because the files are lengthened in place below, which would spoil the shared
  // fixtures.
  std::filesystem::copy_file(test::Data("pal-im8.bmp"), "BIG.BMP");
  std::filesystem::copy_file(test::Data("pal-ppm.lbm"), "BIG.LBM");
  const struct {
    const char* file;
    PaletteReader read;
  } cases[] = {
      {"BIG.SVP", DecodeSvp}, {"BIG.BMP", DecodeBmpPalette}, {"BIG.LBM", DecodeIlbmPalette}};
  for (const auto& [file, read] : cases) {
    // Both start from zero, so entries that a file does not set are equal too. Reusing one palette
    // would let a second read that set nothing pass.
    VGAPaletteType small{}, big{};
    ASSERT_TRUE(ReadPaletteFile(file, read, small).ok()) << file;
    // The small read has to come before this, as the same file grows here. The size is 2147483648,
    // one more than a 32-bit int holds, hence the 64-bit operand of the shift.
    ASSERT_EQ(truncate(file, int64_t{2} << 30), 0) << file;
    auto r = ReadPaletteFile(file, read, big);
    ASSERT_TRUE(r.ok()) << file << ": " << r.error.Reason();
    EXPECT_EQ(big, small) << file;
  }
}

}  // namespace
}  // namespace kyvo
