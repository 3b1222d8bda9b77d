// The calls of a save that only Linux has. Each says what to answer where the system has no
// such call, and a save then takes its portable way: a build for another system gives these
// functions those answers instead (save_linux.cpp left out).
#pragma once
#include <sys/types.h>

#include <string>

namespace kyvo::save {

// A new file without a name in dir, mode as for open; -1 with errno where there are none.
int OpenUnnamed(const std::string& dir, mode_t mode);
// Gives the file of OpenUnnamed a name; -1 with errno, EEXIST when the name is taken.
int LinkUnnamed(int fd, const std::string& path);
// Reserves the disk space of fd's first len bytes without changing its size; -1 with errno,
// EOPNOTSUPP where the file system cannot.
int Reserve(int fd, off_t len);
// Starts writing fd's data to disk, so that the flushes of several files overlap.
void StartWriteback(int fd);
// The note that a copy of old contents carries in an extended attribute: 0, or -1 with errno,
// EOPNOTSUPP where the file system keeps none; "" when it has none.
int SetNote(int fd, const std::string& note);
std::string Note(int fd);
// Gives `to` the access list and the extended attributes of `from`; false when one cannot be
// read or given.
bool CopyAccess(int from, int to);

}  // namespace kyvo::save
