// The geometry of the drawing tools, apart from the screen: the cells a line or bar covers in
// painting order, the fill's spread, the rotation's source pixels, the angle text's value.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kyvo {

struct Cell {
  int16_t c = 0, r = 0;
  bool operator==(const Cell&) const = default;
};

// Cells of the line from the press cell to the end cell, from the end with the smaller
// major-axis coordinate (linebar.cpp).
std::vector<Cell> LineCells(int16_t lxs, int16_t lys, int16_t lxe, int16_t lye);
// Cells of the bar, row by row from the press row, each row from the press column.
std::vector<Cell> BarCells(int16_t bxs, int16_t bys, int16_t bxe, int16_t bye);

// The fill's spread over the box [x1, x2] x [y1, y2] from (x, y), generation by generation
// (fill.cpp). Free(x, y) tells whether an unvisited pixel of the region lies there; Take(x, y)
// paints and marks it, and is called the moment the pixel is found.
void Spread(int16_t x, int16_t y, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
            const std::function<bool(int16_t, int16_t)>& Free,
            const std::function<void(int16_t, int16_t)>& Take);

// Backward sampling of a W x H object turned by Ang degrees (transform.cpp).
struct Turn {
  Turn(uint16_t W, uint16_t H, long double Ang);
  long double Angle, Cx, Cy, Cx2, Cy2;  // as stored, with a 40-bit significand
  // Offset from the object's top-left pixel of the source of result pixel (xx, yy); it may
  // fall outside the object.
  struct Offset {
    int64_t dx, dy;
    bool operator==(const Offset&) const = default;
  };
  Offset Source(uint16_t xx, uint16_t yy) const;

 private:
  long double s, c;
};

// The text as a real number (sign, digits, fraction, exponent), as stored; nothing when the
// whole text is not one or the number lies beyond what a 6-byte real holds.
std::optional<long double> ValReal(const std::string& text);

}  // namespace kyvo
