// The system's text for an error number, to end a message such as "... cannot be read: ...".
#pragma once

#include <string>
#include <system_error>

#include "common/AsciiCase.h"

namespace veldrun::platform {

// "Permission denied" as "permission denied"; thread-safe, unlike strerror.
inline std::string systemReason(int error) {
  std::string text = std::generic_category().message(error);
  lowerSentenceStart(text);
  return text;
}

}  // namespace veldrun::platform
