// Where the 640 x 480 screen sits in a window of any size, which screen pixel lies under a
// window point, and the window's pixels. Two scalings: the largest whole factor that fits
// (each screen pixel a sharp square), or "fit": the largest 4:3 area, each screen pixel first
// scaled by the next whole factor at or above that size and then filtered linearly down, so an
// edge blurs over one window pixel, at 1.56 x as at 2.25 x. No SDL here: the window's machine,
// the browser's and the tests share it.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace kyvo {

enum class Scaling { Whole, Fit };

class View {
 public:
  // Lays the screen out in a window of winW x winH pixels.
  void Layout(int winW, int winH, Scaling scaling);

  Scaling scaling = Scaling::Whole;
  int winW = ScreenW, winH = ScreenH;
  // The picture's area in the window; it may hang over the edges of a window smaller than
  // the screen (whole factor 1), which then shows its middle.
  int x = 0, y = 0, w = ScreenW, h = ScreenH;
  // The window columns shown, [colFirst, colEnd).
  int colFirst = 0, colEnd = ScreenW;

  // The screen pixel under a window point; points beside the picture give its nearest edge.
  int ScreenX(int wx) const;
  int ScreenY(int wy) const;
  // The window point in the middle of the area that shows a screen pixel.
  int WindowX(int px) const;
  int WindowY(int py) const;

  // The window rows [first, last] whose pixels depend on screen rows y0..y1 (first > last:
  // none of them is inside the window).
  std::pair<int, int> RowsShowing(int y0, int y1) const;
  // Window row r (0 <= r < winH, inside the picture) as XRGB8888 pixels, one for each shown
  // column from colFirst. Screen rows are scaled once and kept until Forget().
  const uint32_t* Row(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb);
  // The same row written into dst (colEnd - colFirst pixels), e.g. a window surface's own row.
  void RowInto(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb, uint32_t* dst);
  void Forget();  // the screen or the colours changed since the last rows

  // A window pixel is source pixel `at` or a blend of it and the next one: weight/256 of the
  // next. Whole-factor taps never blend.
  struct Tap {
    uint16_t at, weight;
  };
  const std::vector<Tap>& ColumnTaps() const { return cols; }
  const std::vector<Tap>& RowTaps() const { return rows; }

 private:
  std::vector<Tap> cols, rows;  // for each window column / row inside the picture
  // The taps of the columns shown: the first screen pixel, and the weight in both 16-bit
  // halves (the blend works on two colour bytes a lane).
  std::vector<uint16_t> shownCols;
  std::vector<uint32_t> shownWeights;
  // Horizontally scaled screen rows, two kept: a blended window row needs a pair.
  struct Line {
    int row = -1;
    std::vector<uint32_t> px;
  };
  std::array<Line, 2> lines;
  int recent = 0;
  std::vector<uint32_t> out;
  const std::vector<uint32_t>& Scaled(int sy, const uint8_t* screen,
                                      const std::array<uint32_t, 256>& rgb);
  // Row r: a kept scaled line, or the blend of two written into `blended`.
  const uint32_t* RowTo(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb,
                        uint32_t* blended);
};

}  // namespace kyvo
