// What became of a write to standard output that the system did not take whole.
#pragma once

#include <string>

namespace veldrun::platform {

struct OutputFailure {
  std::string reason;       // the system's, as it words it ("No space left on device")
  bool brokenPipe = false;  // the reader has gone: nothing more is wanted of the run
};

}  // namespace veldrun::platform
