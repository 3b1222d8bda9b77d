/*
 * Lists directories and drives for display and works on their names. ListDirectory splits a
 * directory into subdirectories and the files that fit a pattern, while FindDrives offers the root
 * and the home directory, labelled by file system type. Both ask TopDir for the upper limit: at
 * that directory no way up is listed, and the root is offered only when it is the limit.
 */
#include "ui/dirlist.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace kyvo {

static bool Match(const char* p, const char* n) {
  for (; *p; p++, n++) {
    if (*p == '*') {
      // The star tries each possible rest of the name, the empty one included, so a* also fits a.
      // For *.bmp and A.B.BMP the rest .B.BMP fails and .BMP fits.
      for (const char* rest = n;; rest++) {
        if (Match(p + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*n) return false;
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) !=
                         std::tolower(static_cast<unsigned char>(*n)))
      return false;
  }
  return !*n;
}

bool MatchPattern(const std::string& pattern, const std::string& name) {
  // Match alone would demand a dot, but *.* has to fit names such as README too.
  return Match(pattern == "*.*" ? "*" : pattern.c_str(), name.c_str());
}

// Weak, so an ordinary definition linked into the program replaces it.
[[gnu::weak]] std::string TopDir() { return "/"; }

IoResult<DirListing> ListDirectory(const std::string& dir,
                                   const std::vector<std::string>& patterns) {
  DIR* d = opendir(dir.c_str());
  if (!d) return IoError{"chdir", dir, errno};
  DirListing list;
  std::vector<std::string> files;
  const bool top = (dir.ends_with('/') ? dir : dir + '/') == TopDir();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "..") {
      if (!top) list.dirs.push_back(name);
      continue;
    }
    // Drops the directory's own entry and hidden names; the parent was dealt with above.
    if (name[0] == '.') continue;
    struct stat st;
    // Flag 0 follows links, so a link to a directory counts as one. A link that leads nowhere
    // fails here and is left out.
    if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode))
      list.dirs.push_back(name);
    else if (S_ISREG(st.st_mode))
      files.push_back(name);
  }
  closedir(d);
  // std::string compares bytes as unsigned values, a prefix first.
  std::sort(list.dirs.begin(), list.dirs.end());
  std::sort(files.begin(), files.end());  // each pattern's matches in one fixed order
  for (const auto& p : patterns)
    for (const auto& f : files)
      if (MatchPattern(p, f)) list.files.push_back(f);
  std::sort(list.files.begin(), list.files.end());
  return list;
}

std::string DriveKind(long fsType, bool removable) {
  // A type with its top bit set, such as 0xFF534D42, may arrive sign-extended in a 64-bit long;
  // the mask restores the 32-bit value.
  switch (static_cast<unsigned long>(fsType) & 0xFFFFFFFFu) {
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return "(cdrom)";
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x564C:      // NCP
    case 0x0BD00BD0:  // Lustre
      return "(remote)";
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0xF2F52010:  // F2FS
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS
    case 0x482B:      // HFS+
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
    case 0x73717368:  // SquashFS
    case 0xE0F5E1E2:  // EROFS
      return removable ? "(floppy)" : "(hard)";
    default:
      return "unkn";
  }
}

// The sysfs flag of the block device holding `path`; a partition asks its disk.
static bool Removable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  std::string dev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                    std::to_string(minor(st.st_dev)) + "/";
  // The /sys/dev/block entry is a link into the device tree, so .. leads from a partition to its
  // disk. File systems without a block device have neither file and count as not removable.
  for (const char* f : {"removable", "../removable"}) {
    std::FILE* in = std::fopen((dev + f).c_str(), "r");
    if (!in) continue;
    int flag = 0;
    const bool read = std::fscanf(in, "%d", &flag) == 1;
    std::fclose(in);
    if (read) return flag == 1;
  }
  return false;
}

std::vector<Drive> FindDrives() {
  std::vector<Drive> drives;
  auto add = [&](std::string path, const std::string& name) {
    struct statfs fs;
    if (statfs(path.c_str(), &fs) != 0) return;
    // A closing slash gives all drives the same form.
    if (path.back() != '/') path += '/';
    drives.push_back({path, name + " " + DriveKind(static_cast<long>(fs.f_type), Removable(path))});
  };
  if (TopDir() == "/") add("/", "/");
  std::string home = Dos::GetEnv("HOME");
  struct stat st;
  // A home of / is passed over, as it would repeat the root.
  if (!home.empty() && home != "/" && stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    add(home, "~");
  return drives;
}

std::string ParentDir(const std::string& dir) {
  if (dir.size() <= 1) return "/";
  // Starting at size - 2 skips a closing slash: for /a/b/ the search begins at b, finds the slash
  // at 2 and returns /a/.
  size_t p = dir.rfind('/', dir.size() - 2);
  return p == std::string::npos ? "/" : dir.substr(0, p + 1);
}

std::string ShownName(const std::string& name, size_t width) {
  if (name.size() <= width) return name;
  // The arrow takes the last place, so the result is exactly width long: LONGNAME.BMP in 8 becomes
  // LONGNAM and the arrow. The width must be at least 1.
  return name.substr(0, width - 1) + "\x1A";  // the font's right arrow
}

}  // namespace kyvo
