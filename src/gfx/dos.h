// Keyboard, timer and DOS services: keys, Delay, the console, the command line, the
// environment, directories, files tested at once, the heap figure and the random generator.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/graph.h"

namespace kyvo {

// Ends the program with an exit code (unwinds to the main program).
struct ProgramExit {
  int code;
};

// A failed file operation: what was done, to which file, and the OS error number
// (0 when the OS reported none, e.g. a file that ended too early).
struct IoError {
  std::string op, file;
  int err = 0;
  std::string why;  // a reason of our own when err is 0
  IoError() = default;
  IoError(std::string o, std::string f, int e, std::string w = "")
      : op(std::move(o)), file(std::move(f)), err(e), why(std::move(w)) {}
  std::string Reason() const;
  int Code() const;  // the run-time error number: errno, or 100 (read) / 101 (write)
  // "Runtime error N: <operation> <file>: <reason>"
  std::string Report() const;
};

// What a file is, in the words of messages: "a folder", "a FIFO", "a link", "a socket",
// "a device", or "a file" for a regular one.
std::string FileKind(mode_t mode);

// The old ending: thrown by a file operation that fails where nothing can be kept.
struct RunError {
  IoError error;
};

template <class T>
struct IoResult {
  std::optional<T> value;
  IoError error;
  IoResult(T v) : value(std::move(v)) {}        // NOLINT: a value converts to a result
  IoResult(IoError e) : error(std::move(e)) {}  // NOLINT
  bool ok() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  T OrRaise() && {  // the value, or the run-time error
    if (!value) throw RunError{error};
    return std::move(*value);
  }
};

// Whole-file helpers. Reading refuses files larger than limit bytes.
constexpr size_t MaxWholeFileBytes = 64u << 20;
// tooLarge is the reason given for a file over the limit.
IoResult<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                             size_t limit = MaxWholeFileBytes,
                                             const char* tooLarge = "file too large");

// Saves a file as a user expects of an editor, whatever the name is:
// - a symlink: the file it points to is saved and the link stays; a dangling link is refused;
// - a file the user may not write is refused as a plain write would be, and stays as it was;
// - the file keeps its mode, owner, group, access list and extended attributes; a new name
//   gets what a plain create gives it.
// Mostly the bytes go to a new file beside the target, flushed to disk and renamed over it
// only when whole, and the folder is flushed after the rename: on any failure the old file is
// left as it was. Where a new file would change what the file is (more than one hard link, an
// owner or group the process cannot give, a folder it may not write, an access list or an
// attribute the new file cannot be given), the file is rewritten in place: its space reserved
// first, its old contents kept beside it as .kyvo-old-NAME until the new ones are on disk
// (where the folder is writable and the file readable; noted with what the save writes, so
// that a later save tells a copy out of date from a torn file's), the data flushed before
// success.
// Temporary files left by a killed save are removed by the next save into that folder.
IoResult<bool> WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes);

// Several files saved together: all are made whole (the new files written and flushed together,
// the space of in-place ones reserved) before the first is replaced, then they are replaced in
// order; each folder is scanned for stale temporary files once and flushed once.
struct FileBytes {
  std::string path;
  std::span<const uint8_t> bytes;
};
IoResult<bool> WriteFilesSafely(const std::vector<FileBytes>& files);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, reported as any failed
// write is, instead of ending the program with its unsaved work. Each program calls it first.
void IgnoreFileSizeSignal();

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

class Dos : public Graph {
 public:
  Dos(Machine& machine, std::vector<std::string> arguments)
      : Graph(machine), args(std::move(arguments)) {}

  std::vector<std::string> args;  // the command line, without the program name

  bool KeyPressed() { return m.KeyPressed(); }
  uint8_t ReadKey() { return m.ReadKey(); }
  void Delay(uint32_t ms) { m.Delay(ms); }
  uint32_t Ticks() { return m.Ticks(); }
  void WriteLine(const std::string& s) { m.ConsoleLine(s); }
  void ClrScr() { m.ClrScr(); }
  int ParamCount() const { return static_cast<int>(args.size()); }
  std::string ParamStr(int i) const { return i >= 1 && i <= ParamCount() ? args[i - 1] : ""; }
  static std::string GetEnv(const std::string& name);
  // The name itself (relative to the current directory), then each directory of the
  // colon-separated list in order; the first candidate that exists and is not a directory.
  static std::string FSearch(const std::string& name, const std::string& list);
  // The current directory, ending in '/'; "/" when it cannot be read.
  static std::string CurDir();
  // The same, or the error naming the directory when it cannot be read (it was removed).
  static IoResult<std::string> GetCurDir();
  static IoResult<bool> ChDir(const std::string& dir);
  uint32_t MAXAVAIL() { return m.MaxAvail(); }
  [[noreturn]] static void Halt(int code) { throw ProgramExit{code}; }

  uint32_t RandSeed = 0;
  // 0 <= r < n from the 32-bit linear congruential generator; the seed starts at 0.
  uint32_t Random(uint32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(RandSeed) * n) >> 32);
  }
};

}  // namespace kyvo
