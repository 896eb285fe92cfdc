// The command line on POSIX systems: argv as it is, in the platform's own bytes.
#include "platform/Platform.h"

namespace veldrun::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace veldrun::platform
