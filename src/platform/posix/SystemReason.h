// The system's text for an error number, to end a message such as "... cannot be read: ...".
#pragma once

#include <string>
#include <system_error>

namespace veldrun::platform {

// "Permission denied" as "permission denied"; thread-safe, unlike strerror.
inline std::string systemReason(int error) {
  std::string text = std::generic_category().message(error);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace veldrun::platform
