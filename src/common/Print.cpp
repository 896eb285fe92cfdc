// The one formatting helper behind every report line.
#include "common/Print.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "common/RunEnd.h"

namespace veldrun {

void printFormatted(Console& console, const char* cp437Format, ...) {
  char line[512];
  va_list args;
  va_start(args, cp437Format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, cp437Format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    // The formats are the program's own and checked by the compiler: a failure here is a
    // fault, and a report with a line missing would be a wrong report.
    fatalError("unable to format a report line");
  }
  if (static_cast<std::size_t>(length) < sizeof line) {
    console.write({line, static_cast<std::size_t>(length)});
  } else {
    // A long file or lump name widens the line past the stack buffer.
    std::vector<char> longLine(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(longLine.data(), longLine.size(), cp437Format, again);
    console.write({longLine.data(), static_cast<std::size_t>(length)});
  }
  va_end(again);
}

}  // namespace veldrun
