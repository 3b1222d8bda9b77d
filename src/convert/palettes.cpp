// The palette command, and the palettes that export and import read and write.
#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "convert/convert.h"
#include "formats/colour.h"

namespace kyvo::convert {

// Finds the format and colours of palettes, and converts one palette file into another. Palettes
// named by the user go through PaletteFormatFor and LoadPalette, which warns of losses; those
// found by search go through LoadSvp. ChosenPalette puts the two ways together and returns a note
// on where the colours came from, for the caller to print with Tell. Palette settles both formats
// first, then reads, encodes and checks, and writes last.
const PaletteFormat& PaletteFormatFor(const std::string& path, const std::string& named,
                                      bool writing) {
  // A format given by name wins over the extension, which is then not looked at.
  const PaletteFormat* f = named.empty() ? PaletteFormatOf(path) : FindPaletteFormat(named);
  if (!f && !named.empty())
    throw Failure{named, "no such palette format (" + PaletteFormatNames() + ")", UsageError};
  if (!f)
    throw Failure{path, "the extension names no palette format (" + PaletteFormatNames() + ")",
                  UsageError};
  // A null write marks a format that can be read but not written; refusing it here keeps
  // EncodePalette from calling through null.
  if (writing && !f->write)
    throw Failure{path, std::string(f->name) + " palettes are only read", UsageError};
  return *f;
}

VGAPaletteType LoadPalette(const std::string& path, const PaletteFormat& format) {
  VGAPaletteType pal{};
  auto r = ReadPaletteFile(path, format.read, pal);
  if (!r.ok()) Fail(r.error);
  WarnLostBits(path, *r, "levels");
  WarnMerged(path, r->count + r->merged, r->merged, r->largest);
  return pal;
}

namespace {

// What stands at path, through a link, told without opening it (a FIFO would wait): "a file",
// "a FIFO", "a link to nothing" ..., or "" when nothing is there.
std::string KindAt(const std::string& path) {
  // lstat sees the link itself, so a dangling link is told apart from an empty place. When stat
  // succeeds it overwrites st with the target's data, and the kind returned is the target's.
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return "a link to nothing";
  return FileKind(st.st_mode);
}

// Decodes as SVP whatever the file's name, and gives none of LoadPalette's warnings.
VGAPaletteType LoadSvp(const std::string& path) {
  VGAPaletteType pal{};
  if (auto r = ReadPaletteFile(path, DecodeSvp, pal); !r.ok()) Fail(r.error);
  return pal;
}

}  // namespace

std::string PaletteBeside(const std::string& objects) {
  // For "art/HERO.KYV" this is "art/HERO.SVP"; a bare file name has no parent path, and the result
  // is then relative to the current folder.
  return (std::filesystem::path(objects).parent_path() / (Stem(objects) + ".SVP")).string();
}

ChosenColours ChosenPalette(const std::string& given, const std::string& objects) {
  // A palette the user named needs no explanation, so its note is empty and Tell stays silent. If
  // it cannot be read the command fails; the search below is not tried.
  if (!given.empty()) return {LoadPalette(given, PaletteFormatFor(given, "", false)), given, ""};
  auto found = [](VGAPaletteType pal, const std::string& name, const std::string& which) {
    return ChosenColours{pal, name, "palette: " + name + which};
  };
  // The palette saved with the objects, as the editor names it or in lower case.
  const std::string own = PaletteBeside(objects);
  std::string passed;  // what stood there instead of a palette
  // Only the last three letters change: HERO.SVP, then HERO.svp. The stem keeps its case.
  for (const std::string& path : {own, own.substr(0, own.size() - 3) + "svp"}) {
    const std::string kind = KindAt(path);
    // Compares with FileKind's wording for a regular file, so the two must change together.
    // Anything else, such as a FIFO, is never opened. A file that is found but cannot be read ends
    // the search with a failure.
    if (kind == "a file") return found(LoadSvp(path), path, ", found beside " + objects);
    // Keeps the first obstacle only; the note has room for one.
    if (passed.empty() && !kind.empty())
      passed = std::filesystem::path(path).filename().string() + " beside " + objects + " is " +
               kind + ", not a palette file";
  }
  // The editor's own start: the same search, the same reader, the same built-in palette.
  const std::string start = FSearch("DEFAULT.SVP", GetEnv("PATH"));
  if (!start.empty())
    return found(LoadSvp(start), start,
                 ", the editor's start palette" + (passed.empty() ? "" : " (" + passed + ")"));
  // With nothing beside the objects the note reads "palette: the built-in palette (no HERO.SVP
  // beside HERO.KYV, no DEFAULT.SVP here or along PATH)"; an obstacle met on the way replaces the
  // first part.
  const std::string none = passed.empty() ? "no " + std::filesystem::path(own).filename().string() +
                                                " beside " + objects + ", "
                                          : passed + "; ";
  return found(BuiltInPalette(), "the built-in palette",
               " (" + none + "no DEFAULT.SVP here or along PATH)");
}

void Tell(const std::string& note) {
  if (!note.empty()) std::cerr << "kyvo-convert: " << note << "\n";
}

std::vector<uint8_t> EncodePalette(const std::string& path, const PaletteFormat& format,
                                   const VGAPaletteType& pal) {
  // The format is recognised by its writer function. For the others each of the 256 entries must
  // keep to the VGA's 6-bit levels, 0 to 63, and the first that does not is named.
  if (format.write != EncodeSvp) {
    for (int i = 0; i < 256; i++) {
      const Farger& f = pal[i];
      if (f.RgbRed > 63 || f.RgbGreen > 63 || f.RgbBlue > 63)
        throw Failure{path, "entry " + std::to_string(i) +
                                " has a level above 63, which only an svp file keeps"};
    }
  }
  return format.write(pal, Stem(path));
}

void Palette(const std::string& in, const std::string& out, const std::string& from,
             const std::string& to) {
  // Both formats are settled before the input is opened, so a mistake in OUT's format is reported
  // without reading IN.
  const PaletteFormat& read = PaletteFormatFor(in, from, false);
  const PaletteFormat& write = PaletteFormatFor(out, to, true);
  // Encoded whole in memory, so a refused level leaves OUT untouched.
  const std::vector<uint8_t> bytes = EncodePalette(out, write, LoadPalette(in, read));
  CheckNotInputs({out}, {in});
  Save(out, bytes);
}

}  // namespace kyvo::convert
