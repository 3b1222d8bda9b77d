// Many colours of 6-bit levels reduced to a few entries, and the search for the nearest entry.
// Error is the sum of the three level differences, so each axis is best served by a median
// (not a mean) and the error of a set of colours is the sum of three one-axis errors.
#include "formats/reduce.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace kyvo {
namespace {

using Levels = std::array<uint64_t, 64>;  // pixels at each level of one axis
using Histogram = std::array<Levels, 3>;

// The lowest level with at least half of the pixels of [lo, hi] at or below it.
int Median(const Levels& h, int lo, int hi) {
  uint64_t total = 0;
  for (int v = lo; v <= hi; v++) total += h[v];
  uint64_t run = 0;
  for (int v = lo; v <= hi; v++)
    if (2 * (run += h[v]) >= total) return v;
  return lo;
}

// The pixels' error on one axis, levels lo to hi, against their median.
uint64_t Error(const Levels& h, int lo = 0, int hi = 63) {
  const int m = Median(h, lo, hi);
  uint64_t e = 0;
  for (int v = lo; v <= hi; v++) e += h[v] * static_cast<uint64_t>(std::abs(v - m));
  return e;
}
uint64_t Error(const Histogram& h) { return Error(h[0]) + Error(h[1]) + Error(h[2]); }

Farger Medians(const Histogram& h) {
  return {static_cast<uint8_t>(Median(h[0], 0, 63)), static_cast<uint8_t>(Median(h[1], 0, 63)),
          static_cast<uint8_t>(Median(h[2], 0, 63))};
}

// Colours lo..hi-1 of the list, and the split that lowers their error most: the colours of
// level at most cut on axis to one side.
struct Box {
  size_t lo = 0, hi = 0;
  Histogram h{};
  uint64_t pixels = 0, gain = 0;
  int axis = -1, cut = 0;
};

void Measure(Box& b, const std::vector<uint32_t>& colours, const std::vector<uint32_t>& count) {
  b.h = {};
  for (size_t i = b.lo; i < b.hi; i++)
    for (int k = 0; k < 3; k++) b.h[k][Level(colours[i], k)] += count[colours[i]];
  b.pixels = 0;
  for (uint64_t n : b.h[0]) b.pixels += n;
  // On each axis the cut best for that axis alone; of those, the best for all three.
  const uint64_t whole = Error(b.h);
  b.axis = -1, b.gain = 0;
  for (int k = 0; k < 3; k++) {
    int lo = 0, hi = 63;
    while (b.h[k][lo] == 0) lo++;
    while (b.h[k][hi] == 0) hi--;
    if (lo == hi) continue;
    int cut = lo;
    uint64_t best = UINT64_MAX;
    for (int t = lo; t < hi; t++) {
      const uint64_t e = Error(b.h[k], lo, t) + Error(b.h[k], t + 1, hi);
      if (e < best) best = e, cut = t;
    }
    Histogram left{};
    for (size_t i = b.lo; i < b.hi; i++)
      if (Level(colours[i], k) <= cut)
        for (int j = 0; j < 3; j++) left[j][Level(colours[i], j)] += count[colours[i]];
    Histogram right = b.h;
    for (int j = 0; j < 3; j++)
      for (int v = 0; v < 64; v++) right[j][v] -= left[j][v];
    const uint64_t gain = whole - Error(left) - Error(right);
    if (b.axis < 0 || gain > b.gain) b.axis = k, b.cut = cut, b.gain = gain;
  }
}

// Boxes split, the one whose split gains most first (of more pixels on ties), until there
// are n or no box has two colours; each box's entry its medians.
std::vector<Farger> SplitBoxes(std::vector<uint32_t>& colours, const std::vector<uint32_t>& count,
                               int n) {
  std::vector<Box> boxes(1);
  boxes[0].hi = colours.size();
  Measure(boxes[0], colours, count);
  while (static_cast<int>(boxes.size()) < n) {
    size_t best = boxes.size();
    for (size_t i = 0; i < boxes.size(); i++) {
      const Box& b = boxes[i];
      if (b.axis < 0) continue;
      if (best == boxes.size() || b.gain > boxes[best].gain ||
          (b.gain == boxes[best].gain && b.pixels > boxes[best].pixels))
        best = i;
    }
    if (best == boxes.size()) break;
    Box& b = boxes[best];
    const int axis = b.axis, cut = b.cut;
    const auto mid = std::partition(colours.begin() + static_cast<int64_t>(b.lo),
                                    colours.begin() + static_cast<int64_t>(b.hi),
                                    [&](uint32_t c) { return Level(c, axis) <= cut; });
    Box right;
    right.lo = static_cast<size_t>(mid - colours.begin()), right.hi = b.hi;
    b.hi = right.lo;
    Measure(b, colours, count);
    Measure(right, colours, count);
    boxes.push_back(right);
  }
  std::vector<Farger> entries;
  for (const Box& b : boxes) entries.push_back(Medians(b.h));
  return entries;
}

constexpr int Passes = 32;  // k-medians passes at most; most pictures settle well before
constexpr int Tries = 8;    // moves of an entry to the most costly colour

}  // namespace

int Distance(uint32_t key, const Farger& e) {
  return std::abs(Level(key, 0) - e.RgbRed) + std::abs(Level(key, 1) - e.RgbGreen) +
         std::abs(Level(key, 2) - e.RgbBlue);
}

EntrySearch::EntrySearch(const std::vector<Farger>& entries) : from(3 * 63 + 2) {
  for (size_t i = 0; i < entries.size(); i++) {
    const Farger& e = entries[i];
    bySum.push_back({e.RgbRed + e.RgbGreen + e.RgbBlue, static_cast<int>(i), e});
  }
  std::sort(bySum.begin(), bySum.end(), [](const Entry& a, const Entry& b) {
    return a.sum != b.sum ? a.sum < b.sum : a.index < b.index;
  });
  size_t j = 0;
  for (size_t s = 0; s < from.size(); s++) {
    while (j < bySum.size() && bySum[j].sum < static_cast<int>(s)) j++;
    from[s] = static_cast<int>(j);
  }
}

int EntrySearch::Nearest(uint32_t key) const {
  const int sum = Level(key, 0) + Level(key, 1) + Level(key, 2);
  int best = INT_MAX, chosen = -1;
  auto look = [&](const Entry& e) {
    const int d = Distance(key, e.colour);
    if (d < best || (d == best && e.index < chosen)) best = d, chosen = e.index;
  };
  // Outward from the colour's sum while an entry of the same distance could still come.
  const int n = static_cast<int>(bySum.size());
  for (int up = from[static_cast<size_t>(sum)], down = up - 1;;) {
    const bool canUp = up < n && bySum[static_cast<size_t>(up)].sum - sum <= best;
    const bool canDown = down >= 0 && sum - bySum[static_cast<size_t>(down)].sum <= best;
    if (!canUp && !canDown) return chosen;
    if (canUp && (!canDown || bySum[static_cast<size_t>(up)].sum - sum <=
                                  sum - bySum[static_cast<size_t>(down)].sum))
      look(bySum[static_cast<size_t>(up++)]);
    else
      look(bySum[static_cast<size_t>(down--)]);
  }
}

namespace {

// Lloyd's passes with medians: each colour to its nearest entry, each entry to the medians
// of its pixels, until nothing moves. Neither step adds to the error.
class KMedians {
 public:
  KMedians(const std::vector<uint32_t>& c, const std::vector<uint32_t>& n) : colours(c), count(n) {}

  // The error of entries once settled; entries and each colour's nearest are left settled.
  uint64_t Settle(std::vector<Farger>& entries) {
    std::vector<Histogram> h(entries.size());
    nearest.resize(colours.size());
    for (int pass = 0;; pass++) {
      const EntrySearch search(entries);
      std::fill(h.begin(), h.end(), Histogram{});
      uint64_t error = 0;
      for (size_t i = 0; i < colours.size(); i++) {
        const int e = nearest[i] = search.Nearest(colours[i]);
        for (int k = 0; k < 3; k++)
          h[static_cast<size_t>(e)][k][Level(colours[i], k)] += count[colours[i]];
        error += Cost(i, entries);
      }
      if (pass == Passes) return error;
      std::vector<Farger> next;
      std::vector<size_t> empty;
      for (size_t e = 0; e < entries.size(); e++) {
        if (h[e][0] == Levels{}) empty.push_back(e);
        next.push_back(h[e][0] == Levels{} ? entries[e] : Medians(h[e]));
      }
      // An entry that no colour took goes to the colours that add most to the error.
      const std::vector<uint32_t> worst = Worst(entries, empty.size());
      for (size_t j = 0; j < worst.size(); j++) next[empty[j]] = Colour(worst[j]);
      if (next == entries) return error;
      entries = next;
    }
  }

  // Up to m colours, the most costly first, whose entry is not their own colour.
  std::vector<uint32_t> Worst(const std::vector<Farger>& entries, size_t m) const {
    std::vector<std::pair<uint64_t, uint32_t>> cost;
    for (size_t i = 0; i < colours.size() && m > 0; i++)
      if (const uint64_t c = Cost(i, entries)) cost.push_back({c, colours[i]});
    m = std::min(m, cost.size());
    std::partial_sort(cost.begin(), cost.begin() + static_cast<int64_t>(m), cost.end(),
                      [](const auto& a, const auto& b) {
                        return a.first != b.first ? a.first > b.first : a.second < b.second;
                      });
    std::vector<uint32_t> out;
    for (size_t j = 0; j < m; j++) out.push_back(cost[j].second);
    return out;
  }

  // Each entry's share of the error.
  std::vector<uint64_t> Shares(const std::vector<Farger>& entries) const {
    std::vector<uint64_t> share(entries.size());
    for (size_t i = 0; i < colours.size(); i++)
      share[static_cast<size_t>(nearest[i])] += Cost(i, entries);
    return share;
  }

 private:
  uint64_t Cost(size_t i, const std::vector<Farger>& entries) const {
    return uint64_t{count[colours[i]]} *
           static_cast<uint64_t>(Distance(colours[i], entries[static_cast<size_t>(nearest[i])]));
  }

  const std::vector<uint32_t>& colours;
  const std::vector<uint32_t>& count;
  std::vector<int> nearest;
};

}  // namespace

std::vector<Farger> ReduceColours(std::vector<uint32_t> colours, const std::vector<uint32_t>& count,
                                  int n) {
  std::vector<Farger> entries = SplitBoxes(colours, count, n);
  KMedians k(colours, count);
  uint64_t error = k.Settle(entries);
  // Settled passes stop at a local best: the entry of the least error is tried at the most
  // costly colour, kept there if the error, settled again, is lower.
  std::vector<bool> tried(entries.size());
  for (int t = 0; t < Tries && error > 0; t++) {
    const std::vector<uint64_t> share = k.Shares(entries);
    size_t least = entries.size();
    for (size_t e = 0; e < entries.size(); e++)
      if (!tried[e] && (least == entries.size() || share[e] < share[least])) least = e;
    const std::vector<uint32_t> worst = k.Worst(entries, 1);
    if (least == entries.size() || worst.empty()) break;
    std::vector<Farger> moved = entries;
    moved[least] = Colour(worst[0]);
    const uint64_t e = k.Settle(moved);
    if (e < error) {
      entries = moved, error = e;
      tried.assign(entries.size(), false);
    } else {
      tried[least] = true;
      k.Settle(entries);  // each colour's nearest again
    }
  }
  return entries;
}

}  // namespace kyvo
