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
// dither, the error of each choice carried on (Floyd-Steinberg, in sixteenths of a level),
// on each axis at most carry[pixel] of it when carry is given.
template <class Nearest>
std::vector<int> Match(const std::vector<Rgba8>& px, int64_t width, int clear, bool dither,
                       const Farger* entries, Nearest&& nearest,
                       const std::vector<int16_t>& carry = {}) {
  std::vector<int> out(px.size(), -1);
  const size_t w = static_cast<size_t>(width);
  using Carry = std::array<int, 3>;
  std::vector<Carry> here(w + 2), below(w + 2);  // a slot either side of the row
  for (size_t row = 0; row * w < px.size(); row++) {
    std::fill(below.begin(), below.end(), Carry{});
    for (size_t x = 0; x < w; x++) {
      const Rgba8& p = px[row * w + x];
      if (IsClear(p, clear)) continue;
      const uint8_t c[3] = {static_cast<uint8_t>(p.r >> 2), static_cast<uint8_t>(p.g >> 2),
                            static_cast<uint8_t>(p.b >> 2)};
      if (!dither) {
        out[row * w + x] = nearest(c[0], c[1], c[2]);
        continue;
      }
      int want[3];
      uint8_t v[3];
      for (int k = 0; k < 3; k++) {
        want[k] = std::clamp(16 * c[k] + here[x + 1][static_cast<size_t>(k)], 0, 16 * 63);
        v[k] = static_cast<uint8_t>((want[k] + 8) / 16);
      }
      const int e = nearest(v[0], v[1], v[2]);
      out[row * w + x] = e;
      const Farger& f = entries[e];
      const int got[3] = {f.RgbRed, f.RgbGreen, f.RgbBlue};
      const int limit = carry.empty() ? 16 * 63 : carry[row * w + x];
      for (size_t k = 0; k < 3; k++) {
        const int err = std::clamp(want[k] - 16 * got[k], -limit, limit);
        here[x + 2][k] += err * 7 / 16;
        below[x][k] += err * 3 / 16;
        below[x + 1][k] += err * 5 / 16;
        below[x + 2][k] += err / 16;
      }
    }
    std::swap(here, below);
  }
  return out;
}

// The error each pixel may carry when dithering to entries made for the picture. They are near
// all of its colours, so a large error is mostly an edge or fine detail, where carrying it on
// adds noise and keeps no area's colour: on each axis at most twice plain matching's mean
// error (a level at least), and a level from a pixel that differs from a neighbour by 3
// levels or more.
std::vector<int16_t> OwnCarry(const std::vector<Rgba8>& px, int64_t width, int clear,
                              const std::vector<int>& plain, const std::vector<Farger>& entries) {
  int64_t total = 0, opaque = 0;
  for (size_t i = 0; i < px.size(); i++)
    if (plain[i] >= 0)
      total += Distance(PixelKey(px[i]), entries[static_cast<size_t>(plain[i])]), opaque++;
  const auto most = static_cast<int16_t>(
      std::clamp<int64_t>(opaque == 0 ? 0 : 32 * total / (3 * opaque), 16, 16 * 63));
  const size_t w = static_cast<size_t>(width);
  std::vector<int16_t> carry(px.size(), most);
  for (size_t i = 0; i < px.size(); i++) {
    const Farger c = Colour(PixelKey(px[i]));
    auto far = [&](size_t j) {
      return !IsClear(px[j], clear) && Distance(PixelKey(px[j]), c) >= 3;
    };
    if (plain[i] >= 0 && ((i % w > 0 && far(i - 1)) || (i % w + 1 < w && far(i + 1)) ||
                          (i >= w && far(i - w)) || (i + w < px.size() && far(i + w))))
      carry[i] = std::min<int16_t>(most, 16);
  }
  return carry;
}

}  // namespace

ColourError MeasureError(const std::vector<Rgba8>& px, const std::vector<uint8_t>& index,
                         const VGAPaletteType& pal, int clear) {
  ColourError e;
  for (size_t i = 0; i < px.size(); i++) {
    if (IsClear(px[i], clear)) continue;
    const int d = Distance(PixelKey(px[i]), pal[index[i]]);
    e.pixels++;
    e.total += d;
    e.largest = std::max(e.largest, d);
  }
  return e;
}

std::vector<uint8_t> DitherToPalette(const std::vector<Rgba8>& px, int64_t width,
                                     const VGAPaletteType& pal, int clear) {
  NearestColour nearest(pal);  // takes 8-bit samples
  const std::vector<int> got = Match(px, width, clear, true, pal.data(), [&](int r, int g, int b) {
    return nearest(static_cast<uint8_t>(r << 2), static_cast<uint8_t>(g << 2),
                   static_cast<uint8_t>(b << 2));
  });
  std::vector<uint8_t> out;
  out.reserve(got.size());
  for (int i : got) out.push_back(static_cast<uint8_t>(i < 0 ? clear : i));
  return out;
}

OwnColours OwnPalette(const std::vector<Rgba8>& px, int64_t width, int maxColours, int clear,
                      bool dither) {
  std::vector<uint32_t> count(Colours6);
  std::vector<uint32_t> colours;  // as they first appear
  bool anyClear = false;
  for (const Rgba8& p : px) {
    if (IsClear(p, clear)) {
      anyClear = true;
    } else if (count[PixelKey(p)]++ == 0) {
      colours.push_back(PixelKey(p));
    }
  }
  OwnColours own;
  own.colours = static_cast<int>(colours.size()) + anyClear;
  const int room = maxColours - anyClear;
  std::vector<Farger> entries;
  if (static_cast<int>(colours.size()) <= room) {
    for (uint32_t c : colours) entries.push_back(Colour(c));
    dither = false;  // every colour is there
  } else {
    entries = ReduceColours(colours, count, room);
  }
  count = {};
  NearestEntry nearest(entries);
  std::vector<int> chosen = Match(px, width, clear, false, entries.data(), nearest);
  if (dither)
    chosen = Match(px, width, clear, true, entries.data(), nearest,
                   OwnCarry(px, width, clear, chosen, entries));

  // Entries numbered as the pixels first use them, past the clear index.
  std::vector<int> number(entries.size(), -1);
  int next = 0;
  own.index.resize(px.size());
  for (size_t i = 0; i < px.size(); i++) {
    if (chosen[i] < 0) {
      own.index[i] = static_cast<uint8_t>(clear);
      continue;
    }
    int& n = number[static_cast<size_t>(chosen[i])];
    if (n < 0) {
      if (anyClear && next == clear) next++;
      n = next++;
      own.pal[n] = entries[static_cast<size_t>(chosen[i])];
      own.used++;
    }
    own.index[i] = static_cast<uint8_t>(n);
  }
  own.used += anyClear;
  if (own.Merged() > 0) own.error = MeasureError(px, own.index, own.pal, clear);
  return own;
}

}  // namespace kyvo
