// What the modules hand back: a value or an error (the operation, the file, the OS error
// number), and the exceptions that unwind the program's busy loops: ProgramExit ends it with an
// exit code, RunError with the old run-time error report.
#pragma once
#include <optional>
#include <string>
#include <utility>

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
  const T* operator->() const { return &*value; }
  T OrRaise() && {  // the value, or the run-time error
    if (!value) throw RunError{error};
    return std::move(*value);
  }
};

}  // namespace kyvo
