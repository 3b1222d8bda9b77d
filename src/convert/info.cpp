// info: what each file is and holds, told by its first bytes or else its extension.
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "convert/convert.h"
#include "formats/kyvfile.h"
#include "formats/picture.h"

namespace kyvo::convert {
namespace {

// Tells on standard output what each named file holds. Info passes the paths one by one to
// Describe, which compares the first 16 bytes with known signatures, then asks for a palette
// format by extension, and at last tries the file as objects. The first match decides, so the
// order of the tests matters. Trouble in a file is thrown as a Failure and caught in Info, so the
// remaining files are still described.
void DescribeObjects(const std::string& path, const std::vector<ImageBlock>& blocks) {
  size_t bytes = 0;
  for (const ImageBlock& b : blocks) bytes += b.size();
  std::cout << path << ": object file, " << bytes << " bytes, "
            << Plural(blocks.size(), "object", "objects") << "\n";
  // One line for each run of objects of one size, numbered from 1 as the editor shows them.
  for (size_t i = 0; i < blocks.size();) {
    // j ends one past the run, counted from 0, which is also the last object's number counted from
    // 1: blocks 0 to 2 of one size give i = 0 and j = 3, printed as "objects 1-3".
    size_t j = i + 1;
    const uint32_t w = BlockWidth(blocks[i]), h = BlockHeight(blocks[i]);
    while (j < blocks.size() && BlockWidth(blocks[j]) == w && BlockHeight(blocks[j]) == h) j++;
    std::cout << "  " << (j - i == 1 ? "object " : "objects ") << i + 1;
    if (j - i > 1) std::cout << "-" << j;
    std::cout << ": " << SizeText(w, h) << "\n";
    i = j;
  }
}

void DescribePicture(const std::string& path, const Picture& p) {
  std::cout << path << ": " << p.format << " picture, " << SizeText(p.width, p.height) << ", "
            << p.depth << " bits per pixel, ";
  if (p.indexed) {
    std::cout << "indexed, " << Plural(p.palette.size(), "colour", "colours");
    // A negative index means that no colour is clear; 0 is a valid clear index, so the test must
    // include it.
    if (p.transparentIndex >= 0) std::cout << ", index " << p.transparentIndex << " clear";
  } else {
    std::cout << "not indexed";
  }
  std::cout << " (" << p.kind << ")\n";
}

void DescribePalette(const std::string& path, const char* title, PaletteReader read) {
  // The colours are decoded only to be counted; pal is dropped on return.
  VGAPaletteType pal{};
  auto r = ReadPaletteFile(path, read, pal);
  if (!r.ok()) Fail(r.error);
  std::cout << path << ": " << title << ", " << Plural(r->count, "colour", "colours") << "\n";
}

void Describe(const std::string& path) {
  // Starts as zeros, so the bytes that a file shorter than 16 leaves unfilled match no signature.
  char head[16] = {};
  {
    // The inner block ends f's life before one of the readers below takes the same path.
    DosFile f;
    if (auto r = f.Open(path); !r.ok()) Fail(r.error);
    auto n = f.Read(reinterpret_cast<uint8_t*>(head), sizeof head);
    if (!n.ok()) Fail(n.error);
  }
  // The length is given outright because head need not end in a zero and may hold zeros among its
  // bytes.
  const std::string_view h(head, sizeof head);
  if (h.starts_with("\x89PNG") || h.starts_with("BM")) {
    auto pic = ReadPicture(path, false);  // the header tells all that is shown
    if (!pic.ok()) Fail(pic.error);
    return DescribePicture(path, *pic);
  }
  if (h.starts_with("GIF87a") || h.starts_with("GIF89a")) return DescribeGif(path);
  if (h.starts_with("FORM")) return DescribePalette(path, "ILBM colour map", DecodeIlbmPalette);
  if (h.starts_with("RIFF")) return DescribePalette(path, "RIFF palette", DecodeRiffPal);
  // Text palettes may begin with a byte order mark. Without its three bytes 13 of the 16 remain,
  // enough for the 12 of "GIMP Palette".
  const std::string_view text = h.substr(h.starts_with(Utf8Bom) ? Utf8Bom.size() : 0);
  if (text.starts_with("GIMP Palette")) return DescribePalette(path, "GIMP palette", DecodeGpl);
  if (text.starts_with("JASC-PAL")) return DescribePalette(path, "JASC palette", DecodeJascPal);
  // Asked only after the signatures, so a PNG with a palette's extension is still described as a
  // picture.
  if (const PaletteFormat* f = PaletteFormatOf(path))
    return DescribePalette(path, f->title, f->read);
  // No header of its own: an object file is known by its blocks alone.
  auto blocks = ReadObjectFile(path);
  if (blocks.ok()) return DescribeObjects(path, *blocks);
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A file named .kyv, in either case, was meant as objects, so the object reader's own error says
  // more than the general refusal below.
  if (ext == ".kyv") Fail(blocks.error);
  throw Failure{path, "not an object file, palette or picture that kyvo-convert reads"};
}

}  // namespace

bool Info(const std::vector<std::string>& files) {
  bool ok = true;
  for (const std::string& path : files) {
    try {
      Describe(path);
    } catch (const Failure& f) {
      // Reported at once and remembered: one failure makes the result false even if later files
      // succeed.
      Report(f);
      ok = false;
    }
  }
  return ok;
}

}  // namespace kyvo::convert
