// Saving a user's files: whole or not at all, the file kept what it was (src/base/save.cpp).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace kyvo {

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

}  // namespace kyvo
