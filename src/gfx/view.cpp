/*
 * Scales the palette screen to the window and maps pointer positions between the two. Layout has
 * to run first: it places the picture and builds a tap for each of its columns and rows, a screen
 * pixel plus the weight of the next one. Row then makes a window row on demand from one or two
 * lines that Scaled has widened. Those lines are cached by screen row number alone, so after a
 * change of pixels or palette Forget must come before the next Row.
 */
#include "gfx/view.h"

#include <algorithm>
#include <cstring>

namespace kyvo {
namespace {

// One axis: `n` screen pixels shown over `size` window pixels.
std::vector<View::Tap> Taps(int n, int size, Scaling scaling) {
  std::vector<View::Tap> taps(static_cast<size_t>(size));
  const int k = std::max(1, size / n);
  if (scaling == Scaling::Whole) {
    for (int i = 0; i < size; i++) taps[i] = {static_cast<uint16_t>(std::min(n - 1, i / k)), 0};
    return taps;
  }
  // Nearest to n * k pixels, then linear to `size`: window pixel i samples the scaled image at
  // (i + 1/2) * n*k/size - 1/2, in whole numbers over the denominator 2 * size.
  const long scaled = static_cast<long>(n) * k, den = 2L * size;
  for (int i = 0; i < size; i++) {
    // For 640 over 800, k is 1 and den 1600: window pixel 1 gives num 1120, so j is 0 and the
    // weight 179 of 256.
    const long num = (2L * i + 1) * scaled - size;
    const long j = num <= 0 ? 0 : num / den;
    const long frac = num <= 0 ? 0 : num % den;
    const int a = static_cast<int>(std::min(j, scaled - 1) / k);
    const int b = static_cast<int>(std::min(j + 1, scaled - 1) / k);
    // A weight above 0 occurs only where b is a + 1, so readers of a tap may fetch the pixel after
    // `at` without a bounds check.
    int weight = a == b ? 0 : static_cast<int>((frac * 256 + den / 2) / den);
    if (weight == 256)
      taps[i] = {static_cast<uint16_t>(b), 0};
    else
      taps[i] = {static_cast<uint16_t>(a), static_cast<uint16_t>(weight)};
  }
  return taps;
}

uint32_t Mix(uint32_t p, uint32_t q, uint32_t weight) {
  if (weight == 0) return p;
  const uint32_t keep = 256 - weight;
  // Red and blue share one multiplication; the weights add up to 256, so neither channel spills
  // into the other.
  const uint32_t rb = ((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
  const uint32_t g = ((p & 0x00FF00u) * keep + (q & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// The position of pixel i of `n` over `size` under point `at` (clamped), and back: the middle
// of the window pixels whose position is i.
int ToScreen(int at, int n, int size) {
  return static_cast<int>(static_cast<long>(std::clamp(at, 0, size - 1)) * n / size);
}
int ToWindow(int i, int n, int size) {
  const long lo = (static_cast<long>(i) * size + n - 1) / n;
  // In a picture smaller than the screen, a pixel may own no window pixel; hi is then below lo,
  // and lo is used.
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
  // Negative when the window is smaller than the picture: 600 pixels for 640 give x = -20, and
  // columns 0 to 599 are drawn.
  x = (winW - w) / 2;
  y = (winH - h) / 2;
  colFirst = std::max(0, x);
  colEnd = std::min(winW, x + w);
  cols = Taps(ScreenW, w, s);
  rows = Taps(ScreenH, h, s);
  for (Line& l : lines) l.px.resize(static_cast<size_t>(colEnd - colFirst));
  out.resize(static_cast<size_t>(colEnd - colFirst));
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
    // A blended row also depends on the screen row after `at`, so a change there touches it too.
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
  // After rows 7 and 8, the pair 8 and 9 finds 8 cached, makes it recent, and overwrites 7.
  recent ^= 1;  // the other line may be the first of the pair being blended
  Line& l = lines[recent];
  l.row = sy;
  const uint8_t* src = screen + sy * ScreenW;
  for (int c = colFirst; c < colEnd; c++) {
    const Tap& t = cols[c - x];
    l.px[c - colFirst] = Mix(rgb[src[t.at]], t.weight ? rgb[src[t.at + 1]] : 0, t.weight);
  }
  return l.px;
}

// The result starts at window column colFirst and holds only until the next call, which may reuse
// its buffer; r must lie within the picture.
const uint32_t* View::Row(int r, const uint8_t* screen, const std::array<uint32_t, 256>& rgb) {
  const Tap& t = rows[r - y];
  if (t.weight == 0) return Scaled(t.at, screen, rgb).data();
  const std::vector<uint32_t>& a = Scaled(t.at, screen, rgb);
  const std::vector<uint32_t>& b = Scaled(t.at + 1, screen, rgb);
  for (size_t i = 0; i < out.size(); i++) out[i] = Mix(a[i], b[i], t.weight);
  return out.data();
}

}  // namespace kyvo
