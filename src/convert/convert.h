// kyvo-convert: objects and palettes to and from the files other tools use. The commands
// report every failure by throwing Failure; main prints it as one line and exits with its code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/save.h"
#include "base/types.h"
#include "formats/palette.h"
#include "formats/picture.h"
#include "formats/sheet.h"

namespace kyvo::convert {

constexpr int BadInput = 1, UsageError = 2;

// "kyvo-convert: <what>: <why>"
struct Failure {
  std::string what, why;
  int code = BadInput;
};
void Report(const Failure& f);             // on standard error
[[noreturn]] void Fail(const IoError& e);  // a file that could not be read
[[noreturn]] void FailWrite(const IoError& e);
void Warn(const std::string& what, const std::string& why);  // "kyvo-convert: warning: ..."
// The warning for 8-bit levels that lost their low bits, if any did; levels names them.
void WarnLostBits(const std::string& path, const PaletteRead& r, const std::string& levels);
// The warning for a picture of more colours than a palette holds, if any were merged.
void WarnMerged(const std::string& path, int colours, int merged, int largest);

// Refuses an output that is one of the inputs under any name (a link, another spelling), which
// the save would replace with what was made of it. Empty paths are skipped.
void CheckNotInputs(const std::vector<std::string>& outputs,
                    const std::vector<std::string>& inputs);
// Writes like the editor's saves (temporary file, flush, rename); a failure is thrown.
void Save(const std::string& path, const std::vector<uint8_t>& bytes);
// Several files as one save: every one checked and made whole before the first is replaced.
void SaveAll(const std::vector<OutputFile>& files);
std::vector<ImageBlock> LoadObjects(const std::string& path);
std::string Stem(const std::string& path);  // the file name without folder and extension

// --- palettes (palettes.cpp) ---
// The format --from or --to names, else the path's extension; a usage error otherwise, and
// for writing a format that is only read.
const PaletteFormat& PaletteFormatFor(const std::string& path, const std::string& named,
                                      bool writing);
// Entries the file does not hold are black; levels that lose bits are counted in a warning.
VGAPaletteType LoadPalette(const std::string& path, const PaletteFormat& format);
struct ChosenColours {
  VGAPaletteType pal{};
  std::string name;  // the file, or "the built-in palette"
  std::string note;  // when none was given, the line that says which was used
};
// --palette when given; else the object file's own NAME.SVP (or .svp) beside it, else the
// editor's start palette: DEFAULT.SVP from the current directory or PATH, else the built-in
// one.
ChosenColours ChosenPalette(const std::string& given, const std::string& objects);
// The note, if any, on standard error: told once the files are written.
void Tell(const std::string& note);
// Where a palette of the objects' own goes unless told: NAME.SVP beside NAME.KYV.
std::string PaletteBeside(const std::string& objects);
// Only .svp keeps levels above 63; the other formats refuse such a palette.
std::vector<uint8_t> EncodePalette(const std::string& path, const PaletteFormat& format,
                                   const VGAPaletteType& pal);
void Palette(const std::string& in, const std::string& out, const std::string& from,
             const std::string& to);

// --- info (info.cpp) ---
// Describes each file on standard output; false when any could not be read.
bool Info(const std::vector<std::string>& files);

// --- export (sheet.cpp) ---
struct ExportOptions {
  std::string objects, sheet, palette, data, tileset, split;
  int columns = 0;  // 0: the smallest N with N x N >= the count
  int margin = 0, spacing = 0, background = 0, transparent = -1, scale = 1;
  // --gif: the objects first..first+count-1 as the frames of one animation
  std::string gif;
  int first = 0, count = -1, duration = 100, loop = 0;
  std::string dataFormat = "array";  // or "hash"
  std::vector<std::string> tags;     // NAME:FROM-TO
};
void Export(const ExportOptions& o);

// --- animated GIF (gif.cpp) ---
void ExportGif(const ExportOptions& o, const std::vector<ImageBlock>& blocks,
               const VGAPaletteType& pal);
// info's lines for a GIF file.
void DescribeGif(const std::string& path);

// --- import (import.cpp) ---
struct ImportOptions {
  // grid or data; with data, picture may be left out when the frame list names its pictures
  std::string picture, objects, grid, data, palette, paletteOut;
  int margin = 0, spacing = 0, first = 0, count = -1, skipEmpty = -1, transparent = 0;
  // the picture's own colours instead of matching them to a palette
  bool ownPalette = false, dither = false;
  int colours = 256;
};
// A picture that frames lie in, once for the file it is, whatever the name it goes by.
struct FramePicture {
  std::string path;   // as the first frame that names it does
  int64_t rows = 0;   // how many of its rows, from the top, the frames taken need
  int64_t last = -1;  // the last frame taken that lies in it, counted among those taken
};
// A picture as indices of the objects' palette: the rows that the frames taken need.
struct Indices {
  int64_t width = 0, height = 0;
  std::vector<uint8_t> index;
};
// The objects' palette, by the import's options, and each picture of the frames read into it
// (colours.cpp): with --own-palette, made of the colours of every picture (all of the list's),
// unless they all are indexed in one table; else the picture of the first frame taken (first is
// its header) gives its table when it is indexed, and the chosen palette is used when it is
// not. Pictures in another table, or true-colour ones, are matched to it.
class ImportColours {
 public:
  ImportColours(const ImportOptions& o, const Picture& first,
                const std::vector<FramePicture>& pictures);
  Indices Read(size_t picture);  // each picture once
  const VGAPaletteType& Palette() const { return pal; }
  const std::string& Note() const { return note; }  // ChosenPalette's

 private:
  bool ShareFirstTable(const Picture& first) const;
  void MakeOwn();
  Indices Match(const FramePicture& s);

  const ImportOptions& o;
  const std::vector<FramePicture>& pictures;
  VGAPaletteType pal{};
  std::string note, name;                  // name: the palette's, in the warning for a far match
  int clear;                               // the index clear pixels get
  std::optional<std::vector<Rgb8>> keeps;  // an indexed picture of this table keeps its indices
  bool own = false;                        // --own-palette, of every picture's colours
  std::vector<Indices> made;               // then each picture, read as the palette was made
};
void Import(const ImportOptions& o);

}  // namespace kyvo::convert
