// What every command shares: failures and warnings, object files in and out, saving.
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string_view>

#include "convert/convert.h"
#include "formats/kyvfile.h"

namespace kyvo::convert {

// The Failure keeps its default code, BadInput (1), rather than UsageError.
void Fail(const IoError& e) { throw Failure{e.file, e.Reason()}; }

void FailWrite(const IoError& e) { throw Failure{"cannot write " + e.file, e.Reason()}; }

void Report(const Failure& f) { std::cerr << "kyvo-convert: " << f.what << ": " << f.why << "\n"; }

void Warn(const std::string& what, const std::string& why) {
  std::cerr << "kyvo-convert: warning: " << what << ": " << why << "\n";
}

// A palette entry has three levels, so 5 changed in 256 entries reads "5 of 768".
void WarnLostBits(const std::string& path, const PaletteRead& r, const std::string& levels) {
  if (r.changed > 0)
    Warn(path, std::to_string(r.changed) + " of " + std::to_string(3 * r.count) + " " + levels +
                   (r.changed == 1 ? " loses its" : " lose their") +
                   " low bits on the way to 6 bits");
}

// The number left is the difference: 300 colours with 44 merged are reported as reduced to 256.
void WarnMerged(const std::string& path, int colours, int merged, int largest) {
  if (merged > 0)
    Warn(path, std::to_string(colours) + " colours (after the 6-bit rule) reduced to " +
                   std::to_string(colours - merged) + ": " + std::to_string(merged) +
                   " merged, a colour moved by " + Plural(largest, "level", "levels") + " at most");
}

// Compares device and inode as stat gives them after following links, so a symbolic link, a hard
// link and another spelling all match. It has to run before the save, as Import does: afterwards
// the input's contents would already be replaced.
void CheckNotInputs(const std::vector<std::string>& outputs,
                    const std::vector<std::string>& inputs) {
  for (const std::string& out : outputs) {
    struct stat o;
    if (out.empty() || stat(out.c_str(), &o) != 0) continue;  // a new file is no input
    for (const std::string& in : inputs) {
      struct stat i;
      // An input that stat cannot look up matches nothing here.
      if (!in.empty() && stat(in.c_str(), &i) == 0 && i.st_dev == o.st_dev && i.st_ino == o.st_ino)
        throw Failure{"cannot write " + out, "it is the input " + in};
    }
  }
}

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (auto r = WriteFileSafely(path, bytes); !r.ok()) FailWrite(r.error);
}

void SaveAll(const std::vector<OutputFile>& files) {
  if (auto r = WriteOutputFiles(files); !r.ok()) FailWrite(r.error);
}

// The first error is kept while the file is opened again for its first four bytes; unless they
// show a picture, that error is the one thrown, also when this second look fails.
std::vector<ImageBlock> LoadObjects(const std::string& path) {
  auto blocks = ReadObjectFile(path);
  if (blocks.ok()) return std::move(*blocks);
  // A picture given for the objects: no block could start with its signature.
  uint8_t head[4] = {};
  DosFile f;
  if (f.Open(path).ok() && f.Read(head, sizeof head).ok()) {
    const std::string_view h(reinterpret_cast<const char*>(head), sizeof head);
    // PNG needs all four bytes to match, BMP only the first two. The escape \x89 ends before P,
    // which is no hex digit.
    const char* kind = h.starts_with("\x89PNG") ? "PNG" : h.starts_with("BM") ? "BMP" : nullptr;
    if (kind)
      throw Failure{path, std::string("a ") + kind +
                              " picture, not an object file; kyvo-convert import cuts a picture "
                              "into objects"};
  }
  Fail(blocks.error);
}

// Only the last extension goes: a/b.c.kyv gives b.c.
std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace kyvo::convert
