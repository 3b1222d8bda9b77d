// What the file selector lists: the drives, the subdirectories and the files matching a set
// of patterns, on a POSIX file system.
#pragma once
#include <string>
#include <vector>

#include "gfx/dos.h"

namespace kyvo {

// '*' and '?' wildcards, blind to case; "*.*" matches every name, as it did on DOS.
bool MatchPattern(const std::string& pattern, const std::string& name);

// The top of the tree the selector walks, ending in '/': "/", or the folder the page keeps in
// the browser's storage, since nothing above it survives a reload (the page gives its own).
std::string TopDir();

struct DirListing {
  std::vector<std::string> dirs;   // with ".." unless the directory is the top; sorted
  std::vector<std::string> files;  // the matches of each pattern in turn, sorted together
};
// Hidden names (starting with a dot) and anything but regular files and directories are left
// out. The error comes from opening the directory.
IoResult<DirListing> ListDirectory(const std::string& dir,
                                   const std::vector<std::string>& patterns);

struct Drive {
  std::string path;   // ending in '/'
  std::string label;  // e.g. "/ (hard)"
};
// The root (where it is the top) and the home directory, each with the kind of file system it
// is on.
std::vector<Drive> FindDrives();
// The label's kind for a statfs f_type and whether the block device is removable.
std::string DriveKind(long fsType, bool removable);

// "/a/b/" gives "/a/", "/a/" gives "/".
std::string ParentDir(const std::string& dir);
// The name as shown in `width` characters: a longer one is cut and ends in a mark.
std::string ShownName(const std::string& name, size_t width);

}  // namespace kyvo
