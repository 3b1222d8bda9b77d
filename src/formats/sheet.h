// Sprite sheets: objects laid out as one 8-bit indexed PNG (or one PNG each) with the frame
// list and the Tiled tileset that describe it. The sheet's layout is Tiled's: cells of one
// size, a margin around them all and spacing between them. kyvo-convert's export and the
// editor's own export make their files here, so both give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/types.h"

namespace kyvo {

struct Grid {
  int cellW = 0, cellH = 0, margin = 0, spacing = 0;
  int64_t X(int64_t col) const { return margin + col * (cellW + spacing); }
  int64_t Y(int64_t row) const { return margin + row * (cellH + spacing); }
  // Whole cells that fit a side of the picture, the margin before them.
  static int64_t Fit(int64_t side, int margin, int cell, int spacing) {
    return side < margin + cell ? 0 : (side - margin - cell) / (cell + spacing) + 1;
  }
};

struct Frame {
  std::string name;
  int64_t x = 0, y = 0, w = 0, h = 0;  // the object's own rectangle in the sheet, w x h upright
  // As a frame list may tell (a written sheet leaves them be): a rotated frame lies in the
  // sheet turned a quarter clockwise, h wide and w high; a trimmed one is the part at
  // (offsetX, offsetY) of a whole of sourceW x sourceH, which ReadFrameList makes w x h at
  // 0, 0 for the others.
  bool rotated = false;
  int64_t offsetX = 0, offsetY = 0, sourceW = 0, sourceH = 0;
  std::string image{};  // the picture it lies in as the list names it, "" when it names none
};

// An animation of Aseprite's frameTags: frames from and to, counted from 0, played forward.
struct FrameTag {
  std::string name;
  int64_t from = 0, to = 0;
};

// A written sheet, every figure in the picture's pixels (after the scale).
struct Sheet {
  std::string image;  // its path
  int64_t width = 0, height = 0;
  int scale = 1, columns = 0;
  Grid grid;
  std::vector<Frame> frames;
  bool hash = false;  // the frame list's hash form, keyed by the frames' names
  std::vector<FrameTag> tags{};
};

struct SheetOptions {
  int columns = 0;  // 0: the smallest N with N x N >= the count
  int margin = 0, spacing = 0, background = 0, transparent = -1, scale = 1;
  bool hash = false;
  // With tags, the frames are named by their numbers, 0, 1, ..., as Phaser's
  // createFromAseprite looks them up.
  std::vector<FrameTag> tags{};
};

// One file to be written: where, and its bytes.
struct OutputFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Saves the files together, as WriteFilesSafely does.
IoResult<bool> WriteOutputFiles(const std::vector<OutputFile>& files);

// The files of a sheet of blocks in the colours of pal: the PNG at sheetPath, then the frame
// list at dataPath and the tileset at tilesetPath where these are not empty. Frames are named
// STEM_000.png, ... A refusal's file and reason say what and why, e.g. {"", "S.png", 0,
// "the sheet would be ..."}; nothing is written here.
IoResult<std::vector<OutputFile>> MakeSheet(const std::vector<ImageBlock>& blocks,
                                            const VGAPaletteType& pal, const SheetOptions& o,
                                            const std::string& stem, const std::string& sheetPath,
                                            const std::string& dataPath = "",
                                            const std::string& tilesetPath = "");
// One PNG an object instead: DIR/STEM_000.png, ... (only scale and transparent count).
IoResult<std::vector<OutputFile>> MakeSplit(const std::vector<ImageBlock>& blocks,
                                            const VGAPaletteType& pal, const SheetOptions& o,
                                            const std::string& stem, const std::string& dir);

// The JSON array (or hash) form of Aseprite and TexturePacker, written to be read from
// jsonPath; the tags as Aseprite's meta.frameTags and as PixiJS's animations.
std::vector<uint8_t> FrameList(const Sheet& s, const std::string& jsonPath);
// The frames of a frame list in the file's order: the JSON array or hash form (Aseprite,
// TexturePacker, or FrameList above), whose frames lie in meta.image, or TexturePacker's
// multiatlas, {"textures": [{"image": ..., "frames": ...}, ...]}. A refusal says what is
// wrong and where, e.g. "frame 3 (walk.png): \"rotated\" is not true or false".
IoResult<std::vector<Frame>> ReadFrameList(const std::vector<uint8_t>& bytes,
                                           const std::string& name);

// "frame 3" or "frame 3 (walk.png)", as messages name a frame.
std::string FrameLabel(size_t i, const Frame& f);
// An object's side for a frame's: an odd side gets one more column or row.
constexpr int64_t EvenSide(int64_t n) { return n + (n & 1); }
// Why f cannot become an object of a picture of width x height, "" when it can: its whole is
// empty or more than 64 on a side, its rectangle (turned, if rotated) leaves the picture, or its
// trimmed part leaves its whole. No figure can overflow a sum, however large.
std::string FrameFault(const Frame& f, int64_t width, int64_t height);
// The object of a frame that FrameFault passed, from the width-wide indices of its picture:
// the rectangle turned upright at its place in the whole; the rest, and the column or row that
// makes an odd side even, clear.
ImageBlock CutFrame(const Frame& f, const uint8_t* index, int64_t width, uint8_t clear);
// A Tiled tileset (.tsx) of a sheet whose cells are all objects' size.
std::vector<uint8_t> Tileset(const Sheet& s, const std::string& tsxPath, const std::string& name);

}  // namespace kyvo
