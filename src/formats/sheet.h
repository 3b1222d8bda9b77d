// Sprite sheets: objects laid out as one 8-bit indexed PNG (or one PNG each) with the frame
// list and the Tiled tileset that describe it. The sheet's layout is Tiled's: cells of one
// size, a margin around them all and spacing between them. kyvo-convert's export and the
// editor's own export make their files here, so both give the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/dos.h"
#include "gfx/types.h"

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
  int64_t x = 0, y = 0, w = 0, h = 0;  // the object's own rectangle in the sheet
};

// A written sheet, every figure in the picture's pixels (after the scale).
struct Sheet {
  std::string image;  // its path
  int64_t width = 0, height = 0;
  int scale = 1, columns = 0;
  Grid grid;
  std::vector<Frame> frames;
};

struct SheetOptions {
  int columns = 0;  // 0: the smallest N with N x N >= the count
  int margin = 0, spacing = 0, background = 0, transparent = -1, scale = 1;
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

// The JSON array form of Aseprite and TexturePacker, written to be read from jsonPath.
std::vector<uint8_t> FrameList(const Sheet& s, const std::string& jsonPath);
// The frames' rectangles of a frame list in the JSON array or hash form (Aseprite,
// TexturePacker, or FrameList above), in the file's order; a refusal names the first frame
// that is not a rectangle of whole pixels.
IoResult<std::vector<Frame>> ReadFrameList(const std::vector<uint8_t>& bytes,
                                           const std::string& name);
// A Tiled tileset (.tsx) of a sheet whose cells are all objects' size.
std::vector<uint8_t> Tileset(const Sheet& s, const std::string& tsxPath, const std::string& name);

}  // namespace kyvo
