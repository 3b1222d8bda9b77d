// Files read whole or a part at a time, and all the bytes of a write.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace kyvo {

// Whole-file helpers. Reading refuses files larger than limit bytes.
constexpr size_t MaxWholeFileBytes = 64u << 20;
// tooLarge is the reason given for a file over the limit.
IoResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                             size_t limit = MaxWholeFileBytes,
                                             const char* tooLarge = "file too large");

// All the bytes to an open file: at its offset, or from offset 0 with at0 (pwrite); a short
// write is ENOSPC. The error names the file as name.
IoResult<bool> WriteAll(int fd, std::span<const uint8_t> bytes, bool at0, const std::string& name);

// A file opened for reading with one-byte records, for readers that seek and read in parts.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();
  IoResult<bool> Open(const std::string& path);
  IoResult<int64_t> Size();
  IoResult<int64_t> Pos();
  IoResult<bool> Seek(int64_t pos);
  IoResult<size_t> Read(uint8_t* buf, size_t n);     // may read fewer bytes at the end
  IoResult<bool> ReadExact(uint8_t* buf, size_t n);  // fewer bytes is an error
  IoResult<bool> Eof();
  IoResult<bool> Close();
  const std::string& Name() const { return name; }

 private:
  int fd = -1;
  std::string name;
  IoError Fail(const std::string& op) const;
};

// What a file is, in the words of messages: "a folder", "a FIFO", "a link", "a socket",
// "a device", or "a file" for a regular one.
std::string FileKind(mode_t mode);
// An environment variable, "" when it is not set.
std::string GetEnv(const std::string& name);
// The name itself (relative to the current directory), then each directory of the
// colon-separated list in order; the first candidate that exists and is not a directory, or "".
std::string FSearch(const std::string& name, const std::string& list);

}  // namespace kyvo
