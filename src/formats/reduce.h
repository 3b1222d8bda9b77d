// Colours of three 6-bit levels as keys, the nearest of a few entries to them, and the
// reduction of many such colours to a few: what OwnPalette is made of.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/types.h"

namespace kyvo {

constexpr size_t Colours6 = 1 << 18;  // every colour of three 6-bit levels

inline uint32_t Key(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{r} << 12 | uint32_t{g} << 6 | b;
}
inline int Level(uint32_t key, int axis) { return static_cast<int>(key >> (12 - 6 * axis) & 63); }
inline Farger Colour(uint32_t key) {
  return {static_cast<uint8_t>(Level(key, 0)), static_cast<uint8_t>(Level(key, 1)),
          static_cast<uint8_t>(Level(key, 2))};
}

// The sum of the three level differences.
int Distance(uint32_t key, const Farger& e);

// The nearest of a few entries by Distance, the first on ties. Entries are looked at in the
// order of their level sums outward from the colour's: the distance is at least the
// difference of the sums, so most are never looked at.
class EntrySearch {
 public:
  explicit EntrySearch(const std::vector<Farger>& entries);
  int Nearest(uint32_t key) const;

 private:
  struct Entry {
    int sum, index;
    Farger colour;
  };
  std::vector<Entry> bySum;
  std::vector<int> from;  // by level sum: the first entry of bySum of that sum or more
};

// Entries for the colours (distinct keys, count[key] pixels each), at most n of them: boxes of
// colours split where that lowers the error most, then k-medians passes, each colour to its
// nearest entry and each entry to the per-level medians of its pixels.
std::vector<Farger> ReduceColours(std::vector<uint32_t> colours, const std::vector<uint32_t>& count,
                                  int n);

}  // namespace kyvo
