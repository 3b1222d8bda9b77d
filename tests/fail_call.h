// Fault injection for the file tests: while a FailCall lives, one call of a C library
// function made by the program fails with the given error, as a full disk or a failing
// device would make it fail, or the process is killed at that call.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <string>

namespace kyvo::test {

class FailCall {
 public:
  // The error that kills the process at the call instead, before the call is made.
  static constexpr int Die = -1;
  // The nth call (from 1) of fn on a file whose path starts with `under`, counted from now,
  // fails with err, and so do the next times - 1 calls. fn is one of read, write, pwrite,
  // fsync, fchmod, fchown, ftruncate, fallocate, rename, linkat, unlink, fsetxattr, or O_TMPFILE
  // (an open that makes a file without a name in the folder `under`). Up to four can be armed.
  FailCall(std::string fn, int nth, int err, std::string under, int times = 1);
  ~FailCall();
  FailCall(const FailCall&) = delete;
  FailCall& operator=(const FailCall&) = delete;
  bool Failed() const;  // the call came and failed

 private:
  int slot;
};

// RLIMIT_FSIZE makes writes fail for root too, as a full disk would: a write that crosses the
// limit is cut short there, and the next one fails.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

}  // namespace kyvo::test
