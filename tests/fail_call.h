// Fault injection for the file tests: while a FailCall lives, one call of a C library
// function made by the program fails with the given error, as a full disk or a failing
// device would make it fail.
#pragma once
#include <string>

namespace kyvo::test {

class FailCall {
 public:
  // The nth call (from 1) of fn on a file whose path starts with `under`, counted from now,
  // fails with err. fn is one of read, write, pwrite, fsync, fchmod, fchown, ftruncate,
  // fallocate, rename.
  FailCall(std::string fn, int nth, int err, std::string under);
  ~FailCall();
  FailCall(const FailCall&) = delete;
  FailCall& operator=(const FailCall&) = delete;
  bool Failed() const;  // the call came and failed
};

}  // namespace kyvo::test
