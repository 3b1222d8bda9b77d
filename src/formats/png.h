// PNG pictures (libpng): the screen as the shot step writes it, and indexed pictures of objects.
#pragma once
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace kyvo {

// 6-bit DAC level to 8 bits, as the window shows it.
inline uint8_t Level8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// w x h colour indices (a screen) as an RGB PNG in the colours of a 768-byte DAC table.
IoResult<std::vector<uint8_t>> EncodeScreenPng(int w, int h, const uint8_t* indices,
                                               const uint8_t* dac);

// An 8-bit indexed PNG of w x h indices (row by row) with a 256-entry PLTE from a 768-byte
// table of 6-bit levels, widened by Level8; transparent 0..255 adds a tRNS chunk that makes
// that index clear. The bytes depend on the input alone (no time or text chunks), so the
// same picture always gives the same file. libpng refuses sizes outside its limits.
IoResult<std::vector<uint8_t>> EncodeIndexedPng(int w, int h, const uint8_t* indices,
                                                const uint8_t* dac, int transparent = -1);

}  // namespace kyvo
