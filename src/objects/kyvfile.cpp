/*
 * Splits an object file into its image blocks and checks each before it is copied. ReadObjectFile
 * limits the size while reading and hands the bytes to DecodeObjectFile, which walks them block by
 * block; the first bad object refuses the whole file.
 */
#include "objects/kyvfile.h"

namespace kyvo {

IoResult<std::vector<ImageBlock>> DecodeObjectFile(const std::vector<uint8_t>& bytes,
                                                   const std::string& name) {
  auto refuse = [&](const std::string& why) { return IoError{"read", name, 0, why}; };
  if (bytes.empty()) return refuse("the file is empty");
  std::vector<ImageBlock> blocks;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string obj = "object " + std::to_string(blocks.size() + 1);
    // Tested only while bytes remain, so exactly 256 objects pass and a 257th is refused.
    if (blocks.size() == MaxFileObjects) return refuse("more than 256 objects");
    if (bytes.size() - pos < 4) return refuse(obj + " ends inside its header");
    // Sides are stored less one: 63 means 64. The sum is 32 bits wide, so a stored 65535 becomes
    // 65536 and is refused instead of wrapping to 0.
    const uint32_t w = Get16(&bytes[pos]) + 1u, h = Get16(&bytes[pos + 2]) + 1u;
    auto fits = [](uint32_t n) { return n % 2 == 0 && n >= 2 && n <= MaxObjectSide; };
    if (!fits(w) || !fits(h))
      return refuse(obj + " is " + std::to_string(w) + " x " + std::to_string(h) +
                    ": sides must be even, 2 to 64");
    const size_t len = ImageBytes(w, h);
    // pos never passes the end, so the subtraction cannot wrap.
    if (bytes.size() - pos < len) return refuse(obj + " is cut short");
    blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  }
  return blocks;
}

IoResult<std::vector<ImageBlock>> ReadObjectFile(const std::string& path) {
  auto bytes = ReadWholeFile(path, MaxObjectFileBytes);
  if (!bytes.ok()) {
    // Only the size refusal is put in the file's own terms; other reasons stand.
    if (bytes.error.err == 0 && bytes.error.why == "file too large")
      bytes.error.why = "more than 256 objects of 64 x 64";
    return bytes.error;
  }
  return DecodeObjectFile(*bytes, path);
}

}  // namespace kyvo
