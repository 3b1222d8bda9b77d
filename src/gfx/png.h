// PNG pictures of the screen (libpng).
#pragma once
#include <cstdint>
#include <string>

namespace kyvo {

// 6-bit DAC level to 8 bits, as the window shows it.
inline uint8_t Level8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Writes 640 x 480 colour indices as an RGB PNG in the colours of a 768-byte DAC table.
// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const uint8_t* indices, const uint8_t* dac);

}  // namespace kyvo
