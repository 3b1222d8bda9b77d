// The sheet's layout, as Tiled counts it: cells of one size, a margin around them all and
// spacing between them; and the frame list and tileset that describe a written sheet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kyvo::convert {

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

// A written sheet, every figure in the picture's pixels (after --scale).
struct Sheet {
  std::string image;  // its path
  int64_t width = 0, height = 0;
  int scale = 1, columns = 0;
  Grid grid;
  std::vector<Frame> frames;
};

// The JSON array form of Aseprite and TexturePacker, written to be read from jsonPath.
std::vector<uint8_t> FrameList(const Sheet& s, const std::string& jsonPath);
// The frames' rectangles of a frame list in the JSON array or hash form (Aseprite,
// TexturePacker, or FrameList above), in the file's order; a refusal names the first frame
// that is not a rectangle of whole pixels.
std::vector<Frame> ReadFrameList(const std::vector<uint8_t>& bytes, const std::string& name);
// A Tiled tileset (.tsx) of a sheet whose cells are all objects' size.
std::vector<uint8_t> Tileset(const Sheet& s, const std::string& tsxPath, const std::string& name);

}  // namespace kyvo::convert
