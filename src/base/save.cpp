// Saving a user's file: a new file renamed over the old one once whole, or the old file
// rewritten in place where a new file would change what it is.
#include "base/save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string_view>

#include "base/files.h"
#include "base/save_linux.h"

namespace kyvo {

namespace {

// Temporary files of a save: this prefix and six random letters or digits. A later save knows
// a stale one by its name and by the lock that only a living save holds on it.
constexpr std::string_view TempPrefix = ".kyvo-save-";
// The old contents of a file while it is rewritten in place: beside it, this prefix and its
// name. Only a save of that file removes it, once the new contents are on disk.
constexpr std::string_view CopyPrefix = ".kyvo-old-";

bool IsTempName(std::string_view name) {
  return name.size() == TempPrefix.size() + 6 && name.starts_with(TempPrefix);
}

std::string Join(const std::string& dir, std::string_view name) {
  return (dir == "/" ? "" : dir) + "/" + std::string(name);
}

std::string TempName() {
  static std::random_device random;
  static constexpr std::string_view Letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(TempPrefix);
  for (int i = 0; i < 6; i++) name += Letters[random() % Letters.size()];
  return name;
}

// Removes a regular file of dirFd that no living save holds locked.
void RemoveIfUnlocked(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st, now;
  // The name must still be the locked file: its save may have renamed it meanwhile.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
      now.st_dev == st.st_dev)
    unlinkat(dirFd, name, 0);
  close(fd);
}

// A folder that a set of files is saved into: scanned once, flushed once.
struct Folder {
  std::string path;
  int fd = -1;
  std::set<std::string, std::less<>> copies;  // the copies of old contents found there
  bool changed = false;                       // a new file was given its name there

  ~Folder() {
    if (fd >= 0) close(fd);
  }
  // Removes the temporary files of killed saves and notes the copies.
  void Scan() {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = fdopendir(dup(fd));
    if (!d) return;
    while (dirent* e = readdir(d)) {
      if (IsTempName(e->d_name)) RemoveIfUnlocked(fd, e->d_name);
      if (std::string_view(e->d_name).starts_with(CopyPrefix)) copies.emplace(e->d_name);
    }
    closedir(d);
  }
  // The new names survive a power cut only once the folder is on disk too; 0 or errno.
  int Flush() const { return fd < 0 || fsync(fd) == 0 || errno == EINVAL ? 0 : errno; }
};

// A new file in a folder, locked from the moment anyone can see it: without a name until Name
// where the system has such files, else under a temporary name from the start.
struct TempFile {
  std::string dir, forName;  // forName: the file the messages name
  int fd = -1;
  std::string name;  // "" while unnamed or once renamed

  TempFile(std::string d, std::string n) : dir(std::move(d)), forName(std::move(n)) {}
  TempFile(const TempFile&) = delete;
  ~TempFile() {
    if (!name.empty()) unlink(Join(dir, name).c_str());
    if (fd >= 0) close(fd);
  }
  IoError Fail(int err = errno) const { return IoError{"create", forName, err}; }

  IoResult<bool> Open(mode_t mode) {
    fd = save::OpenUnnamed(dir, mode);
    if (fd >= 0) return flock(fd, LOCK_EX) == 0 ? IoResult<bool>(true) : Fail();
    for (int tries = 0; tries < 100; tries++) {
      name = TempName();
      fd = open(Join(dir, name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) {
        name.clear();
        return Fail();
      }
      if (flock(fd, LOCK_EX) != 0) return Fail();
      // A clean-up may have taken it for a stale one in the moment before the lock.
      struct stat st;
      if (fstat(fd, &st) == 0 && st.st_nlink > 0) return true;
      close(fd);
      fd = -1;
    }
    name.clear();
    return Fail(EEXIST);
  }
  IoResult<bool> Name() {
    for (int tries = 0; name.empty() && tries < 100; tries++) {
      const std::string n = TempName();
      if (save::LinkUnnamed(fd, Join(dir, n)) == 0) {
        name = n;
      } else if (errno != EEXIST) {
        return Fail();
      }
    }
    return name.empty() ? Fail(EEXIST) : IoResult<bool>(true);
  }
  // Gives the file the name path: at once where it has no name yet and path is free, else
  // by a rename of its temporary name, which replaces the file at path.
  IoResult<bool> Place(const std::string& path) {
    if (name.empty() && save::LinkUnnamed(fd, path) == 0) return true;
    if (name.empty() && errno != EEXIST) return Fail();
    if (auto r = Name(); !r.ok()) return r;
    if (rename(Join(dir, name).c_str(), path.c_str()) != 0) return Fail();
    name.clear();
    return true;
  }
};

bool InGroup(gid_t gid) {
  if (gid == getegid()) return true;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  const int n = getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(n, 0), gid) != groups.end();
}

// size bytes of fd, from its start, given to each(piece) piece by piece.
template <class F>
IoResult<bool> ReadPieces(int fd, off_t size, const std::string& name, F each) {
  std::vector<uint8_t> buf(1 << 16);
  for (off_t at = 0; at < size;) {
    const ssize_t n = pread(fd, buf.data(), std::min<off_t>(size - at, buf.size()), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return IoError{"read", name, n < 0 ? errno : 0, "file ends too early"};
    if (auto r = each(std::span<const uint8_t>(buf.data(), static_cast<size_t>(n))); !r.ok())
      return r;
    at += n;
  }
  return true;
}

// The note on a copy of old contents: the size and a 64-bit FNV-1a hash of the contents that
// the save which made or kept it writes. A later save that finds the file holding those
// contents knows that the rewrite ended and the copy is out of date; a file holding anything
// else may be torn, and its copy stays.
struct ContentsNote {
  uint64_t size = 0, hash = 0xcbf29ce484222325;
  void Add(std::span<const uint8_t> piece) {
    for (const uint8_t b : piece) hash = (hash ^ b) * 0x100000001b3;
    size += piece.size();
  }
  std::string Text() const {
    char s[48];
    std::snprintf(s, sizeof s, "%llu %016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(hash));
    return s;
  }
};

// Whether a file of size bytes is past the process's file-size limit.
bool TooLarge(off_t size) {
  rlimit lim;
  return getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(size) > lim.rlim_cur;
}

// One file of a save, from its checks to its replacement.
struct Saving {
  std::string name;       // as the caller gave it, for the messages
  std::string target;     // the file written: the name, or the file its symlink points to
  std::string dir, base;  // the target's folder and its name there
  Folder* folder = nullptr;
  std::span<const uint8_t> bytes;
  bool exists = false;
  struct stat st {};  // the old file's
  int old = -1;       // the old file, open for writing
  bool inPlace = false;
  std::unique_ptr<TempFile> temp;  // the new file, when it is not the old one rewritten
  // In place:
  std::unique_ptr<TempFile> copy;  // the old contents, made by this save and held locked
  int staleCopy = -1;              // or those left by a killed one, held locked
  bool grown = false;              // zeros were written after the old end
  bool touched = false;            // the rewrite began: the file may be torn

  explicit Saving(const FileBytes& f) : name(f.path), target(f.path), bytes(f.bytes) {}
  Saving(const Saving&) = delete;
  ~Saving() {
    if (!touched) {  // given up before the rewrite: the old file as it was, and no copy
      if (grown && ftruncate(old, st.st_size) != 0) {
      }
      if (copy) unlink(CopyPath().c_str());
    }
    if (staleCopy >= 0) close(staleCopy);
    if (old >= 0) close(old);
  }
  IoError Fail(const char* op, int err = errno) const { return IoError{op, name, err}; }
  std::string CopyPath() const { return Join(dir, std::string(CopyPrefix) + base); }

  // The file written and its folder, following a symlink, and what the old one is.
  IoResult<bool> Resolve() {
    exists = lstat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail("create");
    if (exists && S_ISLNK(st.st_mode)) {
      char* real = realpath(name.c_str(), nullptr);
      if (!real)
        return errno == ENOENT ? IoError{"create", name, 0, "dangling symbolic link"}
                               : Fail("create");
      target = real;
      free(real);
    }
    const size_t slash = target.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (exists && stat(target.c_str(), &st) != 0) return Fail("create");
    return true;
  }

  // The file's name for telling two outputs apart when it does not exist yet.
  std::string Key() const {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(target, ec);
    return (ec ? std::filesystem::path(target) : p).lexically_normal();
  }

  // Checks the target and makes the new file whole, replacing nothing yet.
  IoResult<bool> Prepare() {
    if (!exists) return MakeNew();
    if (S_ISDIR(st.st_mode)) return Fail("create", EISDIR);
    if (!S_ISREG(st.st_mode)) return IoError{"create", name, 0, "not a regular file"};
    // Opening the target for writing asks what a plain write would; nothing is changed yet.
    old = open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const bool readable = old >= 0;
    if (old < 0 && errno == EACCES)
      old = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0 || fstat(old, &st) != 0) return Fail("create");
    const bool canOwn = geteuid() == 0 || (st.st_uid == geteuid() && InGroup(st.st_gid));
    const bool folderWritable = faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    inPlace = st.st_nlink > 1 || !canOwn || !folderWritable;
    if (!inPlace) {
      auto made = MakeNew();
      if (!made.ok() || *made) return made;
      inPlace = true;  // what the old file has cannot all be given to a new one
    }
    return PrepareInPlace(readable && folderWritable);
  }

  // The new file with the old one's owner, access list, attributes and mode; false (and no
  // new file) when the access list or an attribute cannot be copied.
  IoResult<bool> MakeNew() {
    temp = std::make_unique<TempFile>(dir, name);
    // A new name gets what a plain create gives (the umask, or the folder's default access
    // list); the file for an old one stays private until it has the old one's access.
    if (auto r = temp->Open(exists ? 0600 : 0666); !r.ok()) return r;
    if (auto r = WriteAll(temp->fd, bytes, false, name); !r.ok()) return r;
    if (!exists) return true;
    // Owner and group first, and the mode last: a change of owner or of the access list can
    // clear the set-id bits.
    struct stat own;
    if (fstat(temp->fd, &own) != 0) return Fail("create");
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) &&
        fchown(temp->fd, st.st_uid, st.st_gid) != 0)
      return Fail("create");
    if (!save::CopyAccess(old, temp->fd)) {
      temp.reset();
      return false;
    }
    if (fchmod(temp->fd, st.st_mode & 07777) != 0) return Fail("create");
    return true;
  }

  IoResult<bool> PrepareInPlace(bool canCopy) {
    const off_t size = static_cast<off_t>(bytes.size());
    // A file-size limit (ulimit -f) is met only by the writes themselves, once the rewrite
    // has begun: reserved space does not count.
    if (TooLarge(size)) return Fail("write", EFBIG);
    if (canCopy)
      if (auto r = KeepOldContents(); !r.ok()) return r;
    if (size <= st.st_size) return true;
    // Space first, so that a full disk refuses the save before a byte is overwritten.
    if (save::Reserve(old, size) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return Fail("write");
    // Where it cannot be reserved, zeros after the old end take it; they go again on failure.
    grown = true;
    const std::vector<uint8_t> zeros(1 << 16);
    for (off_t at = st.st_size; at < size;) {
      const size_t n = static_cast<size_t>(std::min<off_t>(size - at, zeros.size()));
      const ssize_t w = pwrite(old, zeros.data(), n, at);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return Fail("write", w < 0 ? errno : ENOSPC);
      at += w;
    }
    // A network file system may find the disk full only when the data goes out.
    return fsync(old) == 0 ? IoResult<bool>(true) : Fail("write");
  }

  // The old contents, on disk beside the file before its rewrite begins. A copy left by a
  // killed save is kept instead where the file may be torn: it is the last whole contents.
  IoResult<bool> KeepOldContents() {
    const std::string path = CopyPath();
    struct stat c;
    // Not even opened: what is not a regular file is not the program's.
    if (lstat(path.c_str(), &c) == 0 && !S_ISREG(c.st_mode)) return NotACopy(c.st_mode);
    staleCopy = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (staleCopy >= 0) {
      if (flock(staleCopy, LOCK_EX | LOCK_NB) != 0) return Fail("create", EBUSY);  // saving now
      if (fstat(staleCopy, &c) != 0) return Fail("create");
      if (!S_ISREG(c.st_mode)) return NotACopy(c.st_mode);
      if (c.st_nlink > 0) {
        auto whole = HoldsNotedContents();
        if (!whole.ok()) return whole;
        if (!*whole) return NoteOn(staleCopy);
        // Else the file is whole and the copy out of date: replaced, held locked until then.
      } else {
        close(staleCopy);  // its save ended meanwhile
        staleCopy = -1;
      }
    } else if (errno == ENAMETOOLONG) {
      return true;  // no name for a copy
    } else if (errno == ELOOP) {
      return NotACopy(S_IFLNK);
    } else if (errno != ENOENT) {
      return Fail("create");
    }
    auto made = std::make_unique<TempFile>(dir, name);
    if (auto r = made->Open(0600); !r.ok()) return r;
    auto copyTo = [&](std::span<const uint8_t> piece) {
      return WriteAll(made->fd, piece, false, name);
    };
    if (auto r = ReadPieces(old, st.st_size, name, copyTo); !r.ok()) return r;
    if (auto r = NoteOn(made->fd); !r.ok()) return r;
    if (auto r = made->Place(path); !r.ok()) return r;
    copy = std::move(made);
    if (staleCopy >= 0) close(staleCopy);
    staleCopy = -1;
    if (int err = folder->Flush(); err != 0) return Fail("write", err);
    return true;
  }

  // Whether the file holds the contents noted on the copy found beside it.
  IoResult<bool> HoldsNotedContents() const {
    const std::string noted = save::Note(staleCopy);
    if (!noted.starts_with(std::to_string(st.st_size) + " ")) return false;
    ContentsNote now;
    auto add = [&](std::span<const uint8_t> piece) {
      now.Add(piece);
      return IoResult<bool>(true);
    };
    if (auto r = ReadPieces(old, st.st_size, name, add); !r.ok()) return r;
    return now.Text() == noted;
  }

  // Notes on a copy what this save writes, and flushes the copy.
  IoResult<bool> NoteOn(int fd) const {
    ContentsNote note;
    note.Add(bytes);
    if (save::SetNote(fd, note.Text()) != 0 && errno != EOPNOTSUPP) return Fail("write");
    return fsync(fd) == 0 ? IoResult<bool>(true) : Fail("write");
  }

  // Something of the copy's name that a save may not remove, and what to do about it.
  IoError NotACopy(mode_t mode) const {
    const std::string shown = dir == "." ? std::string(CopyPrefix) + base : CopyPath();
    return IoError{"create", name, 0,
                   "remove " + shown + ", it is " + FileKind(mode) + ", not KYVO's copy"};
  }

  // Puts the new contents in place of the old ones, flushed to disk.
  IoResult<bool> Replace() {
    if (inPlace) {
      touched = true;
      if (auto r = WriteAll(old, bytes, true, name); !r.ok()) return r;
      if (ftruncate(old, static_cast<off_t>(bytes.size())) != 0) return Fail("write");
      if (fsync(old) != 0) return Fail("write");
      if (copy || staleCopy >= 0) unlink(CopyPath().c_str());
    } else {
      if (auto r = temp->Place(target); !r.ok()) return r;
      folder->changed = true;
    }
    int& fd = inPlace ? old : temp->fd;
    const int r = close(fd);
    fd = -1;
    if (r != 0) return Fail("close");
    return true;
  }
};

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

IoResult<bool> WriteAll(int fd, std::span<const uint8_t> bytes, bool at0, const std::string& name) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        at0 ? pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done))
            : write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return IoError{"write", name, n < 0 ? errno : ENOSPC};
    done += static_cast<size_t>(n);
  }
  return true;
}

IoResult<bool> WriteFilesSafely(const std::vector<FileBytes>& files) {
  std::map<std::string, Folder> folders;
  std::vector<std::unique_ptr<Saving>> saves;
  std::set<std::pair<dev_t, ino_t>> oldFiles;
  std::set<std::string> newFiles;
  for (const FileBytes& f : files) {
    auto& s = *saves.emplace_back(std::make_unique<Saving>(f));
    if (auto r = s.Resolve(); !r.ok()) return r;
    if (!(s.exists ? oldFiles.emplace(s.st.st_dev, s.st.st_ino).second
                   : newFiles.insert(s.Key()).second))
      return IoError{"create", s.name, 0, "the same file as another output"};
    s.folder = &folders[s.dir];
    s.folder->path = s.dir;
  }
  for (auto& [path, folder] : folders) folder.Scan();
  for (auto& s : saves)
    if (auto r = s->Prepare(); !r.ok()) return r;
  // The new files go to disk together: every write started, then each one waited for.
  for (auto& s : saves)
    if (s->temp) save::StartWriteback(s->temp->fd);
  for (auto& s : saves) {
    if (!s->temp) continue;
    if (fsync(s->temp->fd) != 0) return s->Fail("write");
    // The name a rename needs, before the first file is replaced.
    if (s->exists)
      if (auto r = s->temp->Name(); !r.ok()) return r;
  }
  IoResult<bool> result = true;
  for (auto& s : saves)
    if (result = s->Replace(); !result.ok()) break;
  for (auto& s : saves) {
    if (!s->folder->changed) continue;
    s->folder->changed = false;
    if (int err = s->folder->Flush(); err != 0 && result.ok()) result = s->Fail("write", err);
  }
  if (!result.ok()) return result;
  // A copy of old contents left by a killed in-place save: the file is whole again.
  for (auto& s : saves) {
    const std::string copy = std::string(CopyPrefix) + s->base;
    if (!s->inPlace && s->folder->copies.contains(copy))
      RemoveIfUnlocked(s->folder->fd, copy.c_str());
  }
  return true;
}

IoResult<bool> WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFilesSafely({{path, bytes}});
}

}  // namespace kyvo
