// The object file: the image blocks of the sequence back to back, with no header, count or
// end mark; each block is u16 width-1, u16 height-1 (little-endian), the pixels row by row
// and two trailing bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/types.h"

namespace kyvo {

constexpr size_t MaxFileObjects = 256;
constexpr uint32_t MaxObjectSide = 64;
constexpr uint32_t MaxObjectFileBytes = MaxFileObjects * (MaxObjectSide * MaxObjectSide + 6);
// An object's width and height, and what a refusal of another says.
constexpr bool ObjectSideFits(int64_t n) { return n % 2 == 0 && n >= 2 && n <= MaxObjectSide; }
inline constexpr const char* ObjectSideRule = "sides must be even, 2 to 64";

// Splits a whole object file into its blocks, each kept byte for byte, after checking all of
// it: at least one block, none cut short, every side even and 2..64, at most 256 blocks.
// A refusal names the file and the first bad object (counted from 1, as the editor shows).
IoResult<std::vector<ImageBlock>> DecodeObjectFile(const std::vector<uint8_t>& bytes,
                                                   const std::string& name);
// Reads a whole object file and decodes it; a file too long for 256 objects is refused
// without being read.
IoResult<std::vector<ImageBlock>> ReadObjectFile(const std::string& path);
// The blocks back to back, as the editor saves its sequence.
std::vector<uint8_t> EncodeObjectFile(const std::vector<ImageBlock>& blocks);

}  // namespace kyvo
