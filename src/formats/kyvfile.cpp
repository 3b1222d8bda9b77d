/*
 * Splits an object file into its image blocks and joins blocks back into one. ReadObjectFile loads
 * the bytes and hands them to DecodeObjectFile, which finds where each block starts by adding up
 * the lengths worked out from the headers before it, so one bad header would misplace all that
 * follows. EncodeObjectFile only concatenates and repeats none of the decoder's checks.
 */
#include "formats/kyvfile.h"

namespace kyvo {

IoResult<std::vector<ImageBlock>> DecodeObjectFile(const std::vector<uint8_t>& bytes,
                                                   const std::string& name) {
  auto refuse = [&](const std::string& why) { return IoError{"read", name, 0, why}; };
  if (bytes.empty()) return refuse("the file is empty");
  std::vector<ImageBlock> blocks;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string obj = "object " + std::to_string(blocks.size() + 1);
    if (blocks.size() == MaxFileObjects) return refuse("more than 256 objects");
    if (bytes.size() - pos < 4) return refuse(obj + " ends inside its header");
    // Sides are stored less one: 15 means 16. The sum is 32 bits wide, so 65535 gives 65536 and is
    // refused instead of wrapping to 0.
    const uint32_t w = Get16(&bytes[pos]) + 1u, h = Get16(&bytes[pos + 2]) + 1u;
    if (!ObjectSideFits(w) || !ObjectSideFits(h))
      return refuse(obj + " is " + std::to_string(w) + " x " + std::to_string(h) + ": " +
                    ObjectSideRule);
    const size_t len = ImageBytes(w, h);
    if (bytes.size() - pos < len) return refuse(obj + " is cut short");
    blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  }
  return blocks;
}

IoResult<std::vector<ImageBlock>> ReadObjectFile(const std::string& path) {
  auto bytes = ReadWholeFile(path, MaxObjectFileBytes, "more than 256 objects of 64 x 64");
  if (!bytes.ok()) return bytes.error;
  return DecodeObjectFile(*bytes, path);
}

std::vector<uint8_t> EncodeObjectFile(const std::vector<ImageBlock>& blocks) {
  std::vector<uint8_t> bytes;
  for (const ImageBlock& b : blocks) bytes.insert(bytes.end(), b.begin(), b.end());
  return bytes;
}

}  // namespace kyvo
