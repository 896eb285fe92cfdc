// The one way a run ends from deep inside: the entry point alone catches it.
#pragma once

#include <string>

namespace veldrun {

// Thrown for a fatal error (status 1), the abort key at the pager or the usage screen
// (status 0). A fatal error carries its message; the entry point writes it, flushes
// standard output and returns the status.
struct RunEnd {
  int exitStatus;
  // Code page 437; empty unless exitStatus is 1, and then too when there is nothing to tell
  // (the reader of standard output has gone).
  std::string errorMessage;
};

// Ends the run with status 1 and the formatted message. The values are display text.
[[noreturn]] void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace veldrun
