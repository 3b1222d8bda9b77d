/*
 * Words an IoError as a run-time error report with its number.
 */
#include "base/result.h"

#include <cstring>

namespace kyvo {

std::string IoError::Reason() const {
  if (err != 0) return std::strerror(err);
  return why.empty() ? "failed" : why;
}

int IoError::Code() const {
  // An errno outside 1 to 255 gives way to 100 or 101.
  if (err > 0 && err < 256) return err;
  return op == "write" || op == "create" || op == "close" ? 101 : 100;
}

std::string IoError::Report() const {
  return "Runtime error " + std::to_string(Code()) + ": " + op + " " + file + ": " + Reason();
}

}  // namespace kyvo
