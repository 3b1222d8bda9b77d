#include "machine/live/view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kyvo {
namespace {

// One axis: `n` screen pixels shown over `size` window pixels.
std::vector<View::Tap> Taps(int n, int size, Scaling scaling) {
  std::vector<View::Tap> taps(static_cast<size_t>(size));
  if (scaling == Scaling::Whole) {
    const int k = std::max(1, size / n);
    for (int i = 0; i < size; i++) taps[i] = {static_cast<uint16_t>(std::min(n - 1, i / k)), 0};
    return taps;
  }
  // Nearest to n * k pixels, k the next whole factor at or above size / n, then linear down to
  // `size`: window pixel i samples the scaled image at (i + 1/2) * n*k/size - 1/2, in whole
  // numbers over the denominator 2 * size. Scaling down by less than 2 blends only where two
  // screen pixels meet.
  const int k = std::max(1, (size + n - 1) / n);
  const long scaled = static_cast<long>(n) * k, den = 2L * size;
  for (int i = 0; i < size; i++) {
    const long num = (2L * i + 1) * scaled - size;
    const long j = num <= 0 ? 0 : num / den;
    const long frac = num <= 0 ? 0 : num % den;
    const int a = static_cast<int>(std::min(j, scaled - 1) / k);
    const int b = static_cast<int>(std::min(j + 1, scaled - 1) / k);
    int weight = a == b ? 0 : static_cast<int>((frac * 256 + den / 2) / den);
    if (weight == 256)
      taps[i] = {static_cast<uint16_t>(b), 0};
    else
      taps[i] = {static_cast<uint16_t>(a), static_cast<uint16_t>(weight)};
  }
  return taps;
}

// p and q mixed by weight/256 of q, each colour byte (p * (256 - weight) + q * weight) / 256
// rounded down. The pixels are opaque, and so is the mix.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t rb = ((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
  const uint32_t g = ((p & 0x00FF00u) * keep + (q & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// The same for four pixels at once, in the compiler's portable vectors (SSE2 on x86-64, plain
// code where there are none). Each 16-bit lane holds two bytes of a pixel, so a product fits
// (255 * 256) and the x86 baseline's 16-bit multiply does the work.
using Px4 = uint32_t __attribute__((vector_size(16)));
using Lanes = uint16_t __attribute__((vector_size(16)));
using Pairs2 = uint64_t __attribute__((vector_size(16)));

Px4 Mix4(Px4 p, Px4 q, Lanes weight) {
  const Lanes a = reinterpret_cast<Lanes>(p), b = reinterpret_cast<Lanes>(q);
  const Lanes keep = 256 - weight;
  const Lanes low = ((a & 0xFF) * keep + (b & 0xFF) * weight) >> 8;
  const Lanes high = ((a >> 8) * keep + (b >> 8) * weight) & 0xFF00;
  return reinterpret_cast<Px4>(low | high);
}

Px4 Load(const uint32_t* p) {
  Px4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes pixels i of [0, n) to dst: four at a time as four(i) gives them, the rest one at a
// time by one(i).
template <class Four, class One>
void Write(uint32_t* dst, int n, Four four, One one) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const Px4 v = four(i);
    std::memcpy(dst + i, &v, sizeof v);
  }
  for (; i < n; i++) dst[i] = one(i);
}

// dst = a and b mixed by one weight (not 0).
void MixRow(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* dst, int n) {
  const Lanes w = Lanes{} + static_cast<uint16_t>(weight);
  Write(
      dst, n, [&](int i) { return Mix4(Load(a + i), Load(b + i), w); },
      [&](int i) { return Mix(a[i], b[i], weight); });
}

// The position of pixel i of `n` over `size` under point `at` (clamped), and back: the middle
// of the window pixels whose position is i.
int ToScreen(int at, int n, int size) {
  return static_cast<int>(static_cast<long>(std::clamp(at, 0, size - 1)) * n / size);
}
int ToWindow(int i, int n, int size) {
  const long lo = (static_cast<long>(i) * size + n - 1) / n;
  const long hi = ((static_cast<long>(i) + 1) * size + n - 1) / n - 1;
  return static_cast<int>((lo + std::max(lo, hi)) / 2);
}

}  // namespace

void View::Layout(int ww, int wh, Scaling s) {
  scaling = s;
  winW = std::max(1, ww);
  winH = std::max(1, wh);
  if (s == Scaling::Whole) {
    const int k = std::max(1, std::min(winW / ScreenW, winH / ScreenH));
    w = ScreenW * k;
    h = ScreenH * k;
  } else {  // exactly 4:3
    const int m = std::max(1, std::min(winW / 4, winH / 3));
    w = 4 * m;
    h = 3 * m;
  }
  x = (winW - w) / 2;
  y = (winH - h) / 2;
  colFirst = std::max(0, x);
  colEnd = std::min(winW, x + w);
  cols = Taps(ScreenW, w, s);
  rows = Taps(ScreenH, h, s);
  shownCols.clear();
  shownWeights.clear();
  for (int c = colFirst; c < colEnd; c++) {
    const Tap& t = cols[c - x];
    shownCols.push_back(t.at);
    shownWeights.push_back(t.weight * 0x10001u);  // the weight in both lanes of a pixel
  }
  for (Line& l : lines) l.px.resize(shownCols.size());
  out.resize(shownCols.size());
  Forget();
}

int View::ScreenX(int wx) const { return ToScreen(wx - x, ScreenW, w); }
int View::ScreenY(int wy) const { return ToScreen(wy - y, ScreenH, h); }
int View::WindowX(int px) const { return x + ToWindow(px, ScreenW, w); }
int View::WindowY(int py) const { return y + ToWindow(py, ScreenH, h); }

std::pair<int, int> View::RowsShowing(int y0, int y1) const {
  int first = std::max(0, y), last = std::min(winH, y + h) - 1;
  auto touches = [&](int r) {
    const Tap& t = rows[r - y];
    return t.at <= y1 && t.at + (t.weight > 0) >= y0;
  };
  while (first <= last && !touches(first)) first++;
  while (last >= first && !touches(last)) last--;
  return {first, last};
}

void View::Forget() {
  for (Line& l : lines) l.row = -1;
}

const std::vector<uint32_t>& View::Scaled(int sy, const uint8_t* screen,
                                          const std::array<uint32_t, 256>& rgb) {
  for (int i = 0; i < 2; i++)
    if (lines[i].row == sy) return lines[recent = i].px;
  recent ^= 1;  // the other line may be the first of the pair being blended
  Line& l = lines[recent];
  l.row = sy;
  // The row's colours once, each beside its right neighbour (the last beside itself): a
  // column's two taps are one load.
  uint32_t pairs[ScreenW][2];
  const uint8_t* src = screen + sy * ScreenW;
  for (int i = 0; i < ScreenW; i++) {
    pairs[i][0] = rgb[src[i]];
    pairs[i][1] = rgb[src[std::min(i + 1, ScreenW - 1)]];
  }
  const uint16_t* at = shownCols.data();
  const uint32_t* w = shownWeights.data();
  auto two = [&](int i) {
    uint64_t p;
    std::memcpy(&p, pairs[at[i]], sizeof p);
    return p;
  };
  Write(
      l.px.data(), static_cast<int>(shownCols.size()),
      [&](int i) {
        const Px4 p01 = reinterpret_cast<Px4>(Pairs2{two(i), two(i + 1)});
        const Px4 p23 = reinterpret_cast<Px4>(Pairs2{two(i + 2), two(i + 3)});
        return Mix4(__builtin_shufflevector(p01, p23, 0, 2, 4, 6),
                    __builtin_shufflevector(p01, p23, 1, 3, 5, 7),
                    reinterpret_cast<Lanes>(Load(w + i)));
      },
      [&](int i) { return Mix(pairs[at[i]][0], pairs[at[i]][1], w[i] & 0xFFFF); });
  return l.px;
}

const uint32_t* View::RowTo(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb,
                            uint32_t* blended) {
  const Tap& t = rows[r - y];
  const std::vector<uint32_t>& a = Scaled(t.at, screen, rgb);
  if (t.weight == 0) return a.data();
  const std::vector<uint32_t>& b = Scaled(t.at + 1, screen, rgb);
  MixRow(a.data(), b.data(), t.weight, blended, static_cast<int>(a.size()));
  return blended;
}

const uint32_t* View::Row(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb) {
  return RowTo(r, screen, rgb, out.data());
}

// A blended row is mixed straight into dst; a kept one is copied.
void View::RowInto(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb,
                   uint32_t* dst) {
  const uint32_t* p = RowTo(r, screen, rgb, dst);
  if (p != dst) std::memcpy(dst, p, out.size() * sizeof *dst);
}

}  // namespace kyvo
