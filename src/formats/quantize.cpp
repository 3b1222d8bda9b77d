#include "formats/quantize.h"

#include <algorithm>
#include <array>

#include "formats/picture.h"
#include "formats/reduce.h"

namespace kyvo {
namespace {

uint32_t PixelKey(const Rgba8& p) { return Key(p.r >> 2, p.g >> 2, p.b >> 2); }
bool IsClear(const Rgba8& p, int clear) { return clear >= 0 && p.a < 128; }

// The nearest entry, remembered for each colour: pictures repeat colours.
class NearestEntry {
 public:
  explicit NearestEntry(const std::vector<Farger>& entries) : search(entries), memo(Colours6, -1) {}
  int operator()(uint8_t r, uint8_t g, uint8_t b) {
    int16_t& m = memo[Key(r, g, b)];
    return m >= 0 ? m : m = static_cast<int16_t>(search.Nearest(Key(r, g, b)));
  }

 private:
  EntrySearch search;
  std::vector<int16_t> memo;
};

// Each pixel's entry by nearest(r, g, b) of its 6-bit levels, -1 for a clear one; with
// dither, the error of each choice carried on (Floyd-Steinberg, in sixteenths of a level) to
// the rest of the row and the row below, on each axis at most limit[x] of it when limit is
// given.
template <class Nearest>
void MatchRow(const Rgba8* px, size_t w, int clear, bool dither, const Farger* entries,
              Nearest&& nearest, Carries& carry, int* out, const int16_t* limit = nullptr) {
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
    const int most = limit ? limit[x] : 16 * 63;
    for (size_t k = 0; k < 3; k++) {
      const int err = std::clamp(want[k] - 16 * got[k], -most, most);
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
  const int d = Distance(PixelKey(p), entry);
  e.pixels++;
  e.total += d;
  e.largest = std::max(e.largest, d);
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
  int16_t most = 16 * 63;   // the error a pixel may carry when dithering, see Limits
  Carries carry{0};
  std::vector<int> chosen;
  std::vector<int16_t> limit;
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
    uint32_t& c = w->count[PixelKey(*p)];
    if (c == 0) w->colours.push_back(PixelKey(*p));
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
    w->entries = ReduceColours(w->colours, w->count, room);
  }
  w->nearest = std::make_unique<NearestEntry>(w->entries);
  if (w->dither) {
    // Plain matching gives each pixel its colour's nearest entry: its mean error is the
    // colours' by their counts.
    uint64_t total = 0, opaque = 0;
    for (uint32_t c : w->colours) {
      const int e =
          (*w->nearest)(static_cast<uint8_t>(Level(c, 0)), static_cast<uint8_t>(Level(c, 1)),
                        static_cast<uint8_t>(Level(c, 2)));
      total += uint64_t{w->count[c]} *
               static_cast<uint64_t>(Distance(c, w->entries[static_cast<size_t>(e)]));
      opaque += w->count[c];
    }
    w->most = static_cast<int16_t>(
        std::clamp<uint64_t>(opaque == 0 ? 0 : 32 * total / (3 * opaque), 16, 16 * 63));
  }
  w->count = {};
  w->number.assign(w->entries.size(), -1);
}

void OwnPaletteMaker::Start(int64_t width) {
  w->carry = Carries(width);
  w->chosen.resize(static_cast<size_t>(width));
  w->limit.resize(static_cast<size_t>(width));
}

// The error each pixel may carry when dithering to entries made for the pictures. They are
// near all of their colours, so a large error is mostly an edge or fine detail, where carrying
// it on adds noise and keeps no area's colour: on each axis at most twice plain matching's mean
// error (a level at least), and a level from a pixel that differs from a neighbour by 3 levels
// or more.
void OwnPaletteMaker::Limits(const Rgba8* px, const Rgba8* above, const Rgba8* below) {
  const size_t n = w->limit.size();
  for (size_t x = 0; x < n; x++) {
    const Farger c = Colour(PixelKey(px[x]));
    auto far = [&](const Rgba8& q) {
      return !IsClear(q, w->clear) && Distance(PixelKey(q), c) >= 3;
    };
    const bool edge = (x > 0 && far(px[x - 1])) || (x + 1 < n && far(px[x + 1])) ||
                      (above && far(above[x])) || (below && far(below[x]));
    w->limit[x] = edge ? std::min<int16_t>(w->most, 16) : w->most;
  }
}

void OwnPaletteMaker::Map(const Rgba8* px, const Rgba8* above, const Rgba8* below, uint8_t* out) {
  if (w->dither) Limits(px, above, below);
  MatchRow(px, w->chosen.size(), w->clear, w->dither, w->entries.data(), *w->nearest, w->carry,
           w->chosen.data(), w->dither ? w->limit.data() : nullptr);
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
  const size_t w = static_cast<size_t>(width);
  for (size_t at = 0; at < px.size(); at += w)
    make.Map(px.data() + at, at > 0 ? px.data() + at - w : nullptr,
             at + w < px.size() ? px.data() + at + w : nullptr, index.data() + at);
  OwnColours own = make.Result();
  own.index = std::move(index);
  return own;
}

}  // namespace kyvo
