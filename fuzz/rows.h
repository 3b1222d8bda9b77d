// A pixel sink for the fuzz targets: it wants the first rows of a picture, as many as it is
// told, and ends the run when a reader gives it other rows, out of order, or not all of them.
#pragma once
#include <algorithm>
#include <cstdlib>

#include "formats/bmp.h"

class CheckRows final : public kyvo::PixelSink {
 public:
  explicit CheckRows(int64_t wanted) : wanted(wanted) {}
  int64_t Begin(int64_t w, int64_t h) override {
    width = w, expected = std::min(wanted, h);
    return wanted;
  }
  uint8_t* Row(int64_t y) override {
    Next(y);
    row.assign(static_cast<size_t>(width), 0);
    return row.data();
  }
  void Samples(int64_t y, const kyvo::Rgba8*) override { Next(y); }
  void Whole(std::vector<uint8_t>&& v, int64_t w) override { Rows(v.size(), w); }
  void Whole(std::vector<kyvo::Rgba8>&& v, int64_t w) override { Rows(v.size(), w); }
  // After a picture was read whole: every row wanted came.
  void Check() const {
    if (got != expected) abort();
  }

 private:
  void Next(int64_t y) {
    if (y != got++ || y >= expected) abort();
  }
  void Rows(size_t n, int64_t w) {
    if (w != width || n != static_cast<size_t>(expected * w) || got != 0) abort();
    got = expected;
  }
  int64_t wanted, width = 0, expected = -1, got = 0;
  std::vector<uint8_t> row;
};
