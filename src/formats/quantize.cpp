#include "formats/quantize.h"

#include <algorithm>
#include <array>

#include "formats/picture.h"

namespace kyvo {
namespace {

constexpr size_t Colours6 = 1 << 18;  // every colour of three 6-bit levels

uint32_t Key(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 12 | uint32_t{g} << 6 | b; }
uint32_t Key(const Rgba8& p) { return Key(p.r >> 2, p.g >> 2, p.b >> 2); }
int Level(uint32_t key, int axis) { return static_cast<int>(key >> (12 - 6 * axis) & 63); }
bool IsClear(const Rgba8& p, int clear) { return clear >= 0 && p.a < 128; }

int Distance(uint32_t key, const Farger& e) {
  return std::abs(Level(key, 0) - e.RgbRed) + std::abs(Level(key, 1) - e.RgbGreen) +
         std::abs(Level(key, 2) - e.RgbBlue);
}

// The nearest of a few entries, the first on ties; remembered for each colour.
class NearestEntry {
 public:
  explicit NearestEntry(const std::vector<Farger>& entries) : e(entries), memo(Colours6, -1) {}
  int operator()(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t key = Key(r, g, b);
    int16_t& m = memo[key];
    if (m >= 0) return m;
    int best = 0;
    for (size_t i = 1; i < e.size(); i++)
      if (Distance(key, e[i]) < Distance(key, e[static_cast<size_t>(best)]))
        best = static_cast<int>(i);
    return m = static_cast<int16_t>(best);
  }

 private:
  const std::vector<Farger>& e;
  std::vector<int16_t> memo;
};

// Each pixel's entry by nearest(r, g, b) of its 6-bit levels, -1 for a clear one; with
// dither, the error of each choice carried on (Floyd-Steinberg, in sixteenths of a level) to
// the rest of the row and the row below.
template <class Nearest>
void MatchRow(const Rgba8* px, size_t w, int clear, bool dither, const Farger* entries,
              Nearest&& nearest, Carries& carry, int* out) {
  using Carry = std::array<int, 3>;
  std::vector<Carry>&here = carry.here, &below = carry.below;
  std::fill(below.begin(), below.end(), Carry{});
  for (size_t x = 0; x < w; x++) {
    const Rgba8& p = px[x];
    out[x] = -1;
    if (IsClear(p, clear)) continue;
    const uint8_t c[3] = {static_cast<uint8_t>(p.r >> 2), static_cast<uint8_t>(p.g >> 2),
                          static_cast<uint8_t>(p.b >> 2)};
    if (!dither) {
      out[x] = nearest(c[0], c[1], c[2]);
      continue;
    }
    int want[3];
    uint8_t v[3];
    for (int k = 0; k < 3; k++) {
      want[k] = std::clamp(16 * c[k] + here[x + 1][static_cast<size_t>(k)], 0, 16 * 63);
      v[k] = static_cast<uint8_t>((want[k] + 8) / 16);
    }
    const int e = nearest(v[0], v[1], v[2]);
    out[x] = e;
    const Farger& f = entries[e];
    const int got[3] = {f.RgbRed, f.RgbGreen, f.RgbBlue};
    for (size_t k = 0; k < 3; k++) {
      const int err = want[k] - 16 * got[k];
      here[x + 2][k] += err * 7 / 16;
      below[x][k] += err * 3 / 16;
      below[x + 1][k] += err * 5 / 16;
      below[x + 2][k] += err / 16;
    }
  }
  std::swap(here, below);
}

// Adds a pixel's distance from the entry it was given.
void Measure(ColourError& e, const Rgba8& p, const Farger& entry) {
  const int d = Distance(Key(p), entry);
  e.pixels++;
  e.total += d;
  e.largest = std::max(e.largest, d);
}

// Classic median cut: the box of colours whose longest side is the longest (of more pixels
// on ties) is split at the median pixel along that side, until there are n boxes; each
// box's colour is the mean of its pixels.
std::vector<Farger> MedianCut(std::vector<uint32_t> colours, const std::vector<uint32_t>& count,
                              int n) {
  struct Box {
    size_t lo = 0, hi = 0;
    uint64_t pixels = 0;
    int axis = 0, extent = 0;
  };
  auto measure = [&](Box& b) {
    int lo[3] = {63, 63, 63}, hi[3] = {0, 0, 0};
    b.pixels = 0;
    for (size_t i = b.lo; i < b.hi; i++) {
      b.pixels += count[colours[i]];
      for (int k = 0; k < 3; k++) {
        lo[k] = std::min(lo[k], Level(colours[i], k));
        hi[k] = std::max(hi[k], Level(colours[i], k));
      }
    }
    b.axis = 0;
    for (int k = 1; k < 3; k++)
      if (hi[k] - lo[k] > hi[b.axis] - lo[b.axis]) b.axis = k;
    b.extent = hi[b.axis] - lo[b.axis];
  };
  std::vector<Box> boxes{{0, colours.size()}};
  measure(boxes[0]);
  while (static_cast<int>(boxes.size()) < n) {
    size_t best = boxes.size();
    for (size_t i = 0; i < boxes.size(); i++) {
      const Box& b = boxes[i];
      if (b.hi - b.lo < 2) continue;
      if (best == boxes.size() || b.extent > boxes[best].extent ||
          (b.extent == boxes[best].extent && b.pixels > boxes[best].pixels))
        best = i;
    }
    if (best == boxes.size()) break;
    Box& b = boxes[best];
    const int axis = b.axis;
    std::sort(colours.begin() + static_cast<int64_t>(b.lo),
              colours.begin() + static_cast<int64_t>(b.hi), [&](uint32_t p, uint32_t q) {
                const int lp = Level(p, axis), lq = Level(q, axis);
                return lp != lq ? lp < lq : p < q;
              });
    size_t split = b.lo;
    for (uint64_t run = 0; 2 * run < b.pixels;) run += count[colours[split++]];
    split = std::clamp(split, b.lo + 1, b.hi - 1);
    Box right{split, b.hi};
    b.hi = split;
    measure(b);
    measure(right);
    boxes.push_back(right);
  }
  std::vector<Farger> entries;
  for (const Box& b : boxes) {
    uint64_t sum[3] = {};
    for (size_t i = b.lo; i < b.hi; i++)
      for (int k = 0; k < 3; k++)
        sum[k] += uint64_t{count[colours[i]]} * static_cast<uint64_t>(Level(colours[i], k));
    uint8_t mean[3];
    for (int k = 0; k < 3; k++) mean[k] = static_cast<uint8_t>((sum[k] + b.pixels / 2) / b.pixels);
    entries.push_back({mean[0], mean[1], mean[2]});
  }
  return entries;
}

}  // namespace

ColourError MeasureError(const std::vector<Rgba8>& px, const std::vector<uint8_t>& index,
                         const VGAPaletteType& pal, int clear) {
  ColourError e;
  for (size_t i = 0; i < px.size(); i++)
    if (!IsClear(px[i], clear)) Measure(e, px[i], pal[index[i]]);
  return e;
}

PaletteMatch::PaletteMatch(const VGAPaletteType& palette, int64_t width, int clear, bool dither)
    : pal(palette),
      clear(clear),
      dither(dither),
      nearest(palette, clear),
      carry(width),
      got(static_cast<size_t>(width)) {}

void PaletteMatch::Row(const Rgba8* px, uint8_t* out) {
  // NearestColour takes 8-bit samples.
  MatchRow(
      px, got.size(), clear, dither, pal.data(),
      [&](uint8_t r, uint8_t g, uint8_t b) {
        return nearest(static_cast<uint8_t>(r << 2), static_cast<uint8_t>(g << 2),
                       static_cast<uint8_t>(b << 2));
      },
      carry, got.data());
  for (size_t x = 0; x < got.size(); x++) {
    out[x] = static_cast<uint8_t>(got[x] < 0 ? clear : got[x]);
    if (got[x] >= 0) Measure(error, px[x], pal[out[x]]);
  }
}

std::vector<uint8_t> DitherToPalette(const std::vector<Rgba8>& px, int64_t width,
                                     const VGAPaletteType& pal, int clear) {
  PaletteMatch match(pal, width, clear, true);
  std::vector<uint8_t> out(px.size());
  for (size_t at = 0; at < px.size(); at += static_cast<size_t>(width))
    match.Row(px.data() + at, out.data() + at);
  return out;
}

struct OwnPaletteMaker::Work {
  Work(int maxColours, int clear, bool dither)
      : maxColours(maxColours), clear(clear), dither(dither) {}
  int maxColours, clear;
  bool dither;
  std::vector<uint32_t> count = std::vector<uint32_t>(Colours6);
  std::vector<uint32_t> colours;  // as they first appear
  bool anyClear = false;
  std::vector<Farger> entries;
  std::unique_ptr<NearestEntry> nearest;
  std::vector<int> number;  // each entry's index, -1 until a pixel takes it
  int next = 0;             // the index the next entry taken gets
  Carries carry{0};
  std::vector<int> chosen;
  OwnColours own;
};

OwnPaletteMaker::OwnPaletteMaker(int maxColours, int clear, bool dither)
    : w(std::make_unique<Work>(maxColours, clear, dither)) {}

OwnPaletteMaker::~OwnPaletteMaker() = default;

void OwnPaletteMaker::Count(const Rgba8* px, size_t n) {
  for (const Rgba8* p = px; p != px + n; p++) {
    if (IsClear(*p, w->clear)) {
      w->anyClear = true;
      continue;
    }
    // Counts stop at the largest: a list of many large pictures may hold more of one colour.
    uint32_t& c = w->count[Key(*p)];
    if (c == 0) w->colours.push_back(Key(*p));
    if (c < UINT32_MAX) c++;
  }
}

void OwnPaletteMaker::Choose() {
  w->own.colours = static_cast<int>(w->colours.size()) + w->anyClear;
  const int room = w->maxColours - w->anyClear;
  if (static_cast<int>(w->colours.size()) <= room) {
    for (uint32_t c : w->colours)
      w->entries.push_back({static_cast<uint8_t>(Level(c, 0)), static_cast<uint8_t>(Level(c, 1)),
                            static_cast<uint8_t>(Level(c, 2))});
    w->dither = false;  // every colour is there
  } else {
    w->entries = MedianCut(w->colours, w->count, room);
  }
  w->count = {};
  w->nearest = std::make_unique<NearestEntry>(w->entries);
  w->number.assign(w->entries.size(), -1);
}

void OwnPaletteMaker::Start(int64_t width) {
  w->carry = Carries(width);
  w->chosen.resize(static_cast<size_t>(width));
}

void OwnPaletteMaker::Map(const Rgba8* px, uint8_t* out) {
  MatchRow(px, w->chosen.size(), w->clear, w->dither, w->entries.data(), *w->nearest, w->carry,
           w->chosen.data());
  // Entries numbered as the pixels first use them, past the clear index.
  for (size_t x = 0; x < w->chosen.size(); x++) {
    const int e = w->chosen[x];
    if (e < 0) {
      out[x] = static_cast<uint8_t>(w->clear);
      continue;
    }
    int& n = w->number[static_cast<size_t>(e)];
    if (n < 0) {
      if (w->anyClear && w->next == w->clear) w->next++;
      n = w->next++;
      w->own.pal[n] = w->entries[static_cast<size_t>(e)];
      w->own.used++;
    }
    out[x] = static_cast<uint8_t>(n);
    Measure(w->own.error, px[x], w->entries[static_cast<size_t>(e)]);
  }
}

OwnColours OwnPaletteMaker::Result() const {
  OwnColours own = w->own;
  own.used += w->anyClear;
  if (own.Merged() == 0) own.error = {};
  return own;
}

OwnColours OwnPalette(const std::vector<Rgba8>& px, int64_t width, int maxColours, int clear,
                      bool dither) {
  OwnPaletteMaker make(maxColours, clear, dither);
  make.Count(px.data(), px.size());
  make.Choose();
  make.Start(width);
  std::vector<uint8_t> index(px.size());
  for (size_t at = 0; at < px.size(); at += static_cast<size_t>(width))
    make.Map(px.data() + at, index.data() + at);
  OwnColours own = make.Result();
  own.index = std::move(index);
  return own;
}

}  // namespace kyvo
