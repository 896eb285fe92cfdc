// Formatting a fatal message into the exception that ends the run.
#include "common/RunEnd.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace veldrun {

void fatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list sizing;
  va_copy(sizing, args);
  const int length = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  throw RunEnd{1, std::string(text.data())};
}

}  // namespace veldrun
