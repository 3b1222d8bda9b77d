// The old 'real' type: a 40-bit significand, stored values rounded to nearest with ties away
// from zero; arithmetic between stores runs with the x87's 64-bit significand (long double).
#pragma once
#include <cmath>
#include <cstdint>

namespace kyvo {

static_assert(sizeof(long double) >= 10, "long double must be the x87 extended type");

// The value as a 40-bit-significand variable would hold it.
inline long double Real40(long double v) {
  if (v == 0 || !std::isfinite(v)) return v;
  int e;
  long double m = std::frexp(v, &e);       // 0.5 <= |m| < 1
  long double scaled = std::ldexp(m, 40);  // 40 significant bits before the point
  long double r = std::round(scaled);      // std::round: halves away from zero
  return std::ldexp(r, e - 40);
}

// Integer nearest to v, a half going to the even neighbour.
inline int64_t RoundEven(long double v) {
  long double f = std::floor(v);
  long double d = v - f;
  int64_t i = static_cast<int64_t>(f);
  if (d > 0.5L) return i + 1;
  if (d < 0.5L) return i;
  return (i % 2 == 0) ? i : i + 1;
}

// Drops the fraction, towards zero.
inline int64_t TruncZ(long double v) { return static_cast<int64_t>(v); }  // the cast truncates

}  // namespace kyvo
