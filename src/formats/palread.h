// What the palette readers share: refusals, exact reads from a source, and entries gathered
// from 8-bit levels before they are stored.
#pragma once
#include <string>
#include <vector>

#include "formats/palette.h"

namespace kyvo::palread {

inline IoError Refuse(const ByteSource& src, const std::string& why) {
  return IoError{"read", src.name, 0, why};
}

// n bytes at pos, which the caller knows the file holds: fewer means it changed under us.
IoResult<std::vector<uint8_t>> ReadSpan(const ByteSource& src, int64_t pos, size_t n);
// The whole file, for the formats that need all of it (text, PNG); at most 64 MB.
IoResult<std::vector<uint8_t>> ReadAll(const ByteSource& src);

// Entries from 8-bit levels, kept until the whole file has been read, so that a refused file
// leaves the palette as it was.
class Entries8 {
 public:
  bool Add(uint8_t r, uint8_t g, uint8_t b);  // false when 256 are there already
  int Size() const { return static_cast<int>(e.size()); }
  PaletteRead Store(VGAPaletteType& pal) const;

 private:
  std::vector<Farger> e;
  int changed = 0;
};

}  // namespace kyvo::palread
