// What every command shares: failures and warnings, object files in and out, saving.
#include <filesystem>
#include <iostream>

#include "convert/convert.h"
#include "objects/kyvfile.h"

namespace kyvo::convert {

void Fail(const IoError& e) { throw Failure{e.file, e.Reason()}; }

void FailWrite(const IoError& e) { throw Failure{"cannot write " + e.file, e.Reason()}; }

void Report(const Failure& f) { std::cerr << "kyvo-convert: " << f.what << ": " << f.why << "\n"; }

void Warn(const std::string& what, const std::string& why) {
  std::cerr << "kyvo-convert: warning: " << what << ": " << why << "\n";
}

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (auto r = WriteFileSafely(path, bytes); !r.ok()) FailWrite(r.error);
}

std::vector<ImageBlock> LoadObjects(const std::string& path) {
  auto blocks = ReadObjectFile(path);
  if (!blocks.ok()) Fail(blocks.error);
  return std::move(*blocks);
}

// The blocks back to back, as the editor saves its sequence.
std::vector<uint8_t> ObjectFileBytes(const std::vector<ImageBlock>& blocks) {
  std::vector<uint8_t> bytes;
  for (const ImageBlock& b : blocks) bytes.insert(bytes.end(), b.begin(), b.end());
  return bytes;
}

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace kyvo::convert
