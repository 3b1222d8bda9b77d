// The pixels that outside decoders gave for the test pictures, kept in tests/data/reference
// (made by tests/lib/references.py), and the comparison of a decoded picture with them.
#pragma once
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "formats/picture.h"

namespace kyvo::test {

struct Reference {
  int width = 0, height = 0;
  std::vector<Rgba8> px;
  std::string decoder;  // "" when there is no reference for the picture
};

// The reference of tests/data/NAME, from the set (the folder of the suite: "bmpsuite",
// "pngsuite", "written") that holds it; each set is read once.
inline Reference ReferenceOf(const std::string& name) {
  static std::map<std::string, std::map<std::string, Reference>> sets;
  const std::string set = name.substr(0, name.find('/'));
  if (!sets.contains(set)) {
    auto& refs = sets[set];
    gzFile f = gzopen(Data("reference/" + set + ".rgba.gz").c_str(), "rb");
    for (char line[512]; f && gzgets(f, line, sizeof line);) {
      char file[256], digest[80], decoder[80];
      int w = 0, h = 0;
      if (std::sscanf(line, "%255s %79s %d %d %79s", file, digest, &w, &h, decoder) != 5) break;
      std::vector<Rgba8> px(static_cast<size_t>(w) * static_cast<size_t>(h));
      const unsigned bytes = static_cast<unsigned>(px.size() * 4);
      if (gzread(f, px.data(), bytes) != static_cast<int>(bytes)) break;
      refs[file] = {w, h, std::move(px), decoder};
    }
    if (f) gzclose(f);
  }
  const auto& refs = sets[set];
  const auto it = refs.find(name);
  return it == refs.end() ? Reference{} : it->second;
}

// Where a picture's pixels differ from its reference, or "" when they agree. bits[c] is how
// many high bits of channel c to compare: readers widen narrow bit fields in their own ways.
// Indexed pictures are compared through their palette, where the transparent index is clear
// and every other entry opaque.
inline std::string Differs(const Picture& pic, const Reference& ref,
                           std::array<int, 4> bits = {8, 8, 8, 8}) {
  if (ref.decoder.empty()) return "no reference (tests/lib/references.py make)";
  if (pic.width != ref.width || pic.height != ref.height)
    return std::to_string(pic.width) + " x " + std::to_string(pic.height) + ", not " +
           std::to_string(ref.width) + " x " + std::to_string(ref.height);
  const size_t w = static_cast<size_t>(pic.width);
  for (size_t i = 0; i < ref.px.size(); i++) {
    Rgba8 got;
    if (pic.indexed) {
      const uint8_t index = pic.index[i];
      const Rgb8 c = index < pic.palette.size() ? pic.palette[index] : Rgb8{};
      got = {c.r, c.g, c.b, static_cast<uint8_t>(index == pic.transparentIndex ? 0 : 255)};
    } else {
      got = pic.rgba[i];
    }
    const Rgba8 want = ref.px[i];
    const uint8_t mine[4] = {got.r, got.g, got.b, got.a},
                  theirs[4] = {want.r, want.g, want.b, want.a};
    for (size_t c = 0; c < 4; c++) {
      const int drop = 8 - std::min(bits[c], 8);
      if (drop < 8 && mine[c] >> drop != theirs[c] >> drop)
        return "pixel (" + std::to_string(i % w) + "," + std::to_string(i / w) + ") channel " +
               std::to_string(c) + " is " + std::to_string(mine[c]) + ", not " +
               std::to_string(theirs[c]) + " (" + ref.decoder + ")";
    }
  }
  return "";
}

}  // namespace kyvo::test
