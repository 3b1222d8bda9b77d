// import: a sheet cut into objects, cell by cell or frame by frame.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "convert/convert.h"
#include "formats/kyvfile.h"
#include "formats/picture.h"

namespace kyvo::convert {
namespace {

// A side of --grid: one to four digits.
int Side(std::string_view s) {
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = 10 * v + (c - '0');
  }
  return v;
}

// "WxH" with even sides of 2 to 64, as the editor's objects have.
Grid ParseGrid(const ImportOptions& o) {
  const size_t x = o.grid.find_first_of("xX");
  const int w = x == std::string::npos ? -1 : Side(std::string_view(o.grid).substr(0, x));
  const int h = x == std::string::npos ? -1 : Side(std::string_view(o.grid).substr(x + 1));
  if (w < 0 || h < 0) throw Failure{"--grid " + o.grid, "not of the form WxH", UsageError};
  if (!ObjectSideFits(w) || !ObjectSideFits(h)) throw Failure{"--grid " + o.grid, ObjectSideRule};
  return Grid{w, h, o.margin, o.spacing};
}

// The frames of --data. Each lies in PICTURE when it is given, else in the picture its list
// names, found from the list's folder as a game finds it.
std::vector<Frame> ReadFrames(const ImportOptions& o) {
  auto bytes = ReadWholeFile(o.data);
  if (!bytes.ok()) Fail(bytes.error);
  auto frames = ReadFrameList(*bytes, o.data);
  if (!frames.ok()) Fail(frames.error);
  if (frames->empty()) throw Failure{o.data, "no frames"};
  const std::filesystem::path dir = std::filesystem::path(o.data).parent_path();
  std::set<std::string> named;
  for (Frame& f : *frames) {
    named.insert(f.image);
    if (!o.picture.empty())
      f.image = o.picture;
    else if (!f.image.empty())
      f.image = (dir / f.image).string();  // a name from the root stays as it is
  }
  if (o.picture.empty() && named.contains(""))
    throw Failure{o.data, "names no picture (\"meta\": {\"image\": ...}); give PICTURE",
                  UsageError};
  if (!o.picture.empty() && named.size() > 1)
    throw Failure{o.data,
                  "its frames lie in " + std::to_string(named.size()) +
                      " pictures, found beside it; leave PICTURE out",
                  UsageError};
  return std::move(*frames);
}

// Cell i of a grid of that many columns, row by row.
Frame GridCell(const Grid& g, int64_t columns, int64_t i, const std::string& image) {
  Frame f;
  f.x = g.X(i % columns), f.y = g.Y(i / columns);
  f.w = f.sourceW = g.cellW, f.h = f.sourceH = g.cellH;
  f.image = image;
  return f;
}

// Wants no rows: a picture read so is checked as far as it can be before its rows (that its
// file can hold it, for one), which then comes before the checks of the frames it gives.
class NoRows final : public PixelSink {
  int64_t Begin(int64_t, int64_t) override { return 0; }
  uint8_t* Row(int64_t) override { return nullptr; }
  void Samples(int64_t, const Rgba8*) override {}
};

// The frames from --first on (the grid's cells made as frames, in the picture of head), as
// many as --count takes; refused when they are none or more than an object file holds.
std::vector<Frame> Taken(const ImportOptions& o, const std::vector<Frame>& frames, const Grid& grid,
                         const Picture& head) {
  int64_t columns = 0, cells = static_cast<int64_t>(frames.size());
  if (frames.empty()) {
    columns = Grid::Fit(head.width, grid.margin, grid.cellW, grid.spacing);
    cells = columns * Grid::Fit(head.height, grid.margin, grid.cellH, grid.spacing);
    if (cells == 0)
      throw Failure{o.picture, "no cell of " + o.grid + " fits in the picture of " +
                                   SizeText(head.width, head.height)};
  }
  auto units = [&](size_t n) {
    return o.grid.empty() ? Plural(n, "frame", "frames") + " of " + o.data
                          : Plural(n, "cell", "cells") + " of " + o.grid;
  };
  if (o.first >= cells)
    throw Failure{"--first " + std::to_string(o.first), "the picture has " + units(cells)};
  const int64_t taken = o.count < 0 ? cells - o.first : std::min<int64_t>(o.count, cells - o.first);
  if (taken > static_cast<int64_t>(MaxFileObjects))
    throw Failure{o.picture, units(taken) +
                                 " are more than the 256 objects of an object file; choose them "
                                 "with --first and --count"};
  std::vector<Frame> out;
  for (int64_t c = o.first; c < o.first + taken; c++)
    out.push_back(frames.empty() ? GridCell(grid, columns, c, o.picture)
                                 : frames[static_cast<size_t>(c)]);
  return out;
}

// The file a path names, as its device and inode, or the path when it names none.
std::string Identity(const std::string& path) {
  struct stat s;
  if (stat(path.c_str(), &s) != 0) return "?" + path;
  return std::to_string(s.st_dev) + ":" + std::to_string(s.st_ino);
}

// Each file that the frames lie in once, in the order in which the list first names it (the
// grid's picture alone); returns the picture of each frame of the list.
std::vector<size_t> FindPictures(const ImportOptions& o, const std::vector<Frame>& frames,
                                 std::vector<FramePicture>& pictures) {
  if (frames.empty()) pictures.push_back({o.picture});
  std::map<std::string, size_t> known;
  std::vector<size_t> of;
  for (const Frame& f : frames) {
    const auto [at, added] = known.emplace(Identity(f.image), pictures.size());
    if (added) pictures.push_back({f.image});
    of.push_back(at->second);
  }
  return of;
}

// Of each picture, the rows and the last frame that the frames taken need; returns the picture
// of each frame taken.
std::vector<size_t> NoteNeeds(const ImportOptions& o, const std::vector<Frame>& taken,
                              const std::vector<size_t>& ofList,
                              std::vector<FramePicture>& pictures) {
  std::vector<size_t> of;
  for (size_t t = 0; t < taken.size(); t++) {
    const Frame& f = taken[t];
    FramePicture& p =
        pictures[of.emplace_back(ofList.empty() ? 0 : ofList[static_cast<size_t>(o.first) + t])];
    const int64_t down = f.rotated ? f.w : f.h;  // a frame that leaves its picture is refused
    p.rows = std::max(p.rows, f.y > INT64_MAX - down ? INT64_MAX : f.y + down);
    p.last = static_cast<int64_t>(t);
  }
  return of;
}

// The frames taken, checked and cut into objects one by one, each picture read when a frame
// first needs it and let go after the last; frames of odd sides are padded, and named in one
// warning.
std::vector<ImageBlock> Cut(const ImportOptions& o, const std::vector<Frame>& taken,
                            const std::vector<FramePicture>& pictures,
                            const std::vector<size_t>& of, ImportColours& colours) {
  std::map<size_t, Indices> open;
  std::vector<ImageBlock> blocks;
  std::string padded;
  int paddings = 0;
  for (size_t t = 0; t < taken.size(); t++) {
    const Frame& f = taken[t];
    auto sheet = open.find(of[t]);
    if (sheet == open.end()) sheet = open.emplace(of[t], colours.Read(of[t])).first;
    const Indices& in = sheet->second;
    const std::string label = FrameLabel(static_cast<size_t>(o.first) + t, f);
    if (const std::string fault = FrameFault(f, in.width, in.height); !fault.empty())
      throw Failure{o.data, label + " " + fault};
    ImageBlock b = CutFrame(f, in.index.data(), in.width, static_cast<uint8_t>(o.transparent));
    if (pictures[of[t]].last == static_cast<int64_t>(t)) open.erase(sheet);
    const bool empty =
        std::all_of(b.begin() + 4, b.end() - 2, [&](uint8_t v) { return v == o.skipEmpty; });
    if (empty) continue;
    if (f.sourceW % 2 != 0 || f.sourceH % 2 != 0) padded += (paddings++ ? ", " : "") + label;
    blocks.push_back(std::move(b));
  }
  if (paddings > 0)
    Warn(o.data, padded + (paddings == 1 ? " has an odd side" : " have odd sides") +
                     ", made even by a column or row of index " + std::to_string(o.transparent));
  if (blocks.empty())
    throw Failure{o.picture,
                  "every cell taken is empty (all index " + std::to_string(o.skipEmpty) + ")"};
  return blocks;
}

}  // namespace

void Import(const ImportOptions& given) {
  if (given.grid.empty() == given.data.empty())
    throw Failure{"import", "--grid WxH or --data FRAMES.json is needed, not both", UsageError};
  if (given.picture.empty() && given.data.empty())
    throw Failure{"import", "PICTURE is needed with --grid", UsageError};
  // A bad grid is refused before any file is read.
  const Grid grid = given.grid.empty() ? Grid{} : ParseGrid(given);
  const std::string paletteOut = given.paletteOut.empty() && given.ownPalette
                                     ? PaletteBeside(given.objects)
                                     : given.paletteOut;
  const PaletteFormat* out = paletteOut.empty() ? nullptr : &PaletteFormatFor(paletteOut, "", true);
  const std::vector<Frame> frames = given.data.empty() ? std::vector<Frame>{} : ReadFrames(given);
  // The picture of the first frame taken, when the frame list names it.
  ImportOptions o = given;
  if (!frames.empty()) o.picture = frames[std::min<size_t>(o.first, frames.size() - 1)].image;
  NoRows none;
  auto head = ReadPicture(o.picture, none);
  if (!head.ok()) Fail(head.error);
  std::vector<FramePicture> pictures;
  const std::vector<size_t> ofList = FindPictures(o, frames, pictures);
  ImportColours colours(o, *head, pictures);
  const std::vector<Frame> taken = Taken(o, frames, grid, *head);
  const std::vector<size_t> of = NoteNeeds(o, taken, ofList, pictures);

  std::vector<std::string> inputs{o.data, o.palette};
  for (const FramePicture& p : pictures) inputs.push_back(p.path);
  const std::vector<ImageBlock> blocks = Cut(o, taken, pictures, of, colours);
  // Both files are made before either is written, and replaced as one save.
  std::vector<OutputFile> files = {{o.objects, EncodeObjectFile(blocks)}};
  if (out) files.push_back({paletteOut, EncodePalette(paletteOut, *out, colours.Palette())});
  CheckNotInputs({o.objects, paletteOut}, inputs);
  SaveAll(files);
  Tell(colours.Note());
}

}  // namespace kyvo::convert
