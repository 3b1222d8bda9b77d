// The text palette files: GIMP .gpl, JASC-PAL .pal and Lospec .hex.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "formats/palread.h"
#include "formats/picture.h"
#include "formats/png.h"

namespace kyvo {

using palread::Entries8;
using palread::Refuse;

namespace {

// The file's lines without their ends ("\n" or "\r\n") and trailing blanks.
struct Lines {
  // Owns the bytes: the views that Next hands out point into it and last only as long as it does.
  std::vector<uint8_t> text;
  // Start of the next line. It ends one past the size when the last line has no "\n", so Next
  // tests with >=.
  size_t at = 0;
  // The line last handed out, counted from 1; blank lines count too, so messages match what an
  // editor shows.
  int number = 0;
  bool Next(std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n') end++;
    line = std::string_view(reinterpret_cast<const char*>(text.data()) + at, end - at);
    // "\r" counts as space, which is how CR LF ends disappear. Leading blanks stay, and a line of
    // blanks alone becomes empty.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
      line.remove_suffix(1);
    at = end + 1;
    number++;
    return true;
  }
};

IoResult<Lines> ReadLines(const ByteSource& src) {
  auto bytes = palread::ReadAll(src);
  if (!bytes.ok()) return bytes.error;
  Lines lines{std::move(*bytes)};
  const std::string_view text(reinterpret_cast<const char*>(lines.text.data()), lines.text.size());
  // Starting past the mark lets the first line compare equal to a signature such as "GIMP
  // Palette".
  if (text.starts_with(Utf8Bom)) lines.at = Utf8Bom.size();
  return lines;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// A decimal number at the start of s, after blanks, held at 100000 when larger; -1 when
// there is none.
long Number(std::string_view& s) {
  SkipBlanks(s);
  // Tells "no digits" from a real 0. A sign is not a digit, so "-5" gives -1 as well.
  long v = -1;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    // Capping at every digit keeps v * 10 at 1000000 or less, so no run of digits can overflow,
    // while the loop still consumes all of them.
    v = std::min((v < 0 ? 0 : v * 10) + (s.front() - '0'), 100000L);
    s.remove_prefix(1);
  }
  return v;
}

// Three levels at the start of line; what follows must begin with a blank, or end the line
// when nothing may follow.
bool ReadTriple(std::string_view line, bool restAllowed, uint8_t rgb[3]) {
  for (int k = 0; k < 3; k++) {
    const long v = Number(line);
    // Refuses "12,34,56" at the comma and "1 2" at its missing third number. rgb may be partly
    // written by then, so callers use it only on success.
    if (v < 0 || v > 255 || (!line.empty() && line.front() != ' ' && line.front() != '\t'))
      return false;
    rgb[k] = static_cast<uint8_t>(v);
  }
  SkipBlanks(line);
  return restAllowed || line.empty();
}

// Names the line Next returned last, so call it before reading another.
std::string At(const Lines& l, const std::string& why) {
  return "line " + std::to_string(l.number) + ": " + why;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// One line a colour: its 8-bit levels, then its index, put into the format.
std::string EachColour(const VGAPaletteType& pal, const char* format) {
  std::string s;
  // The longest line, "255 255 255\tIndex 255\n", takes 22 characters and the terminator. Formats
  // with three conversions leave the index unused, which printf allows.
  char line[40];
  for (int i = 0; i < 256; i++) {
    std::snprintf(line, sizeof line, format, Level8(pal[i].RgbRed), Level8(pal[i].RgbGreen),
                  Level8(pal[i].RgbBlue), i);
    s += line;
  }
  return s;
}

}  // namespace

IoResult<PaletteRead> DecodeGpl(const ByteSource& src, VGAPaletteType& pal) {
  auto lines = ReadLines(src);
  if (!lines.ok()) return lines.error;
  std::string_view line;
  if (!lines->Next(line) || line != "GIMP Palette") return Refuse(src, "not a GIMP palette");
  Entries8 e;
  while (lines->Next(line)) {
    // A copy without the indentation; the signature above, in contrast, must start in the first
    // column.
    std::string_view s = line;
    SkipBlanks(s);
    // Header lines, comments and empty lines hold no colour.
    if (s.empty() || s.front() == '#' || s.starts_with("Name:") || s.starts_with("Columns:"))
      continue;
    uint8_t rgb[3];
    // Text after the levels, usually the colour's name, is allowed and ignored.
    if (!ReadTriple(s, true, rgb)) return Refuse(src, At(*lines, "not three levels 0 to 255"));
    if (!e.Add(rgb[0], rgb[1], rgb[2])) return Refuse(src, "more than 256 colours");
  }
  if (e.Size() == 0) return Refuse(src, "no colours");
  return e.Store(pal);
}

IoResult<PaletteRead> DecodeJascPal(const ByteSource& src, VGAPaletteType& pal) {
  // RIFF and JASC palettes share the .pal extension, so the first four bytes decide. A shorter
  // file goes on to the text path and is refused there.
  if (uint8_t id[4]; src.size >= 4) {
    auto got = src.Read(0, id, 4);
    if (!got.ok()) return got.error;
    if (*got == 4 && std::string_view(reinterpret_cast<char*>(id), 4) == "RIFF")
      return DecodeRiffPal(src, pal);
  }
  auto lines = ReadLines(src);
  if (!lines.ok()) return lines.error;
  std::string_view line;
  if (!lines->Next(line) || line != "JASC-PAL" || !lines->Next(line) || line != "0100")
    return Refuse(src, "not a JASC-PAL or RIFF palette");
  if (!lines->Next(line)) return Refuse(src, "no colour count");
  std::string_view n = line;
  const long count = Number(n);
  // Number has consumed its digits from n, so anything left, as in "16 colours", is refused.
  if (count < 0 || !n.empty()) return Refuse(src, At(*lines, "not a colour count"));
  // Keeps the loop below within 256 entries, which is why it can ignore the result of Add.
  if (count > 256) return Refuse(src, "more than 256 colours");
  if (count == 0) return Refuse(src, "no colours");
  Entries8 e;
  while (e.Size() < count) {
    if (!lines->Next(line))
      return Refuse(src, "cut short: " + Plural(count, "colour", "colours") + " declared, " +
                             std::to_string(e.Size()) + " given");
    uint8_t rgb[3];
    // A blank line between colours is refused too; blank lines may only follow the last one.
    if (!ReadTriple(line, false, rgb)) return Refuse(src, At(*lines, "not three levels 0 to 255"));
    e.Add(rgb[0], rgb[1], rgb[2]);
  }
  while (lines->Next(line))
    if (!line.empty()) return Refuse(src, At(*lines, "more colours than the count declares"));
  return e.Store(pal);
}

IoResult<PaletteRead> DecodeHex(const ByteSource& src, VGAPaletteType& pal) {
  auto lines = ReadLines(src);
  if (!lines.ok()) return lines.error;
  Entries8 e;
  std::string_view line;
  while (lines->Next(line)) {
    if (line.empty()) continue;
    uint8_t rgb[3];
    // Exactly six characters: "#ff8000" is refused for its seven.
    bool ok = line.size() == 6;
    for (size_t k = 0; ok && k < 6; k++) {
      const int c = std::tolower(static_cast<unsigned char>(line[k]));
      ok = std::isxdigit(c);
      const int d = c <= '9' ? c - '0' : c - 'a' + 10;
      // The even digit sets the byte and the odd one shifts it up: "4f" gives 4, then 4 << 4 | 15
      // = 79. After a bad digit the value is meaningless, but ok is false and it is never used.
      rgb[k / 2] = static_cast<uint8_t>(k % 2 ? rgb[k / 2] << 4 | d : d);
    }
    if (!ok) return Refuse(src, At(*lines, "not a colour RRGGBB"));
    if (!e.Add(rgb[0], rgb[1], rgb[2])) return Refuse(src, "more than 256 colours");
  }
  if (e.Size() == 0) return Refuse(src, "no colours");
  return e.Store(pal);
}

std::vector<uint8_t> EncodeGpl(const VGAPaletteType& pal, const std::string& name) {
  // A name is one line: anything that would end it or is invisible becomes a blank.
  std::string n = name;
  // The cast keeps bytes from 128 up, such as UTF-8 letters; as negative chars they would pass for
  // control characters.
  for (char& c : n)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return Text("GIMP Palette\nName: " + n + "\nColumns: 16\n#\n" +
              EachColour(pal, "%3d %3d %3d\tIndex %d\n"));
}

// The 256 must match the lines EachColour writes, as DecodeJascPal refuses both fewer and more.
std::vector<uint8_t> EncodeJascPal(const VGAPaletteType& pal, const std::string&) {
  // Paint Shop Pro writes its lines with CR LF.
  return Text("JASC-PAL\r\n0100\r\n256\r\n" + EachColour(pal, "%d %d %d\r\n"));
}

std::vector<uint8_t> EncodeHex(const VGAPaletteType& pal, const std::string&) {
  // The zero padding gives every line the six digits DecodeHex insists on: 4 is written "04".
  return Text(EachColour(pal, "%02x%02x%02x\n"));
}

}  // namespace kyvo
