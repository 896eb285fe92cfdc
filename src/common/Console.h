// Where the program's text goes and its key comes from. The real console talks to the
// platform; the test console captures the output and plays scripted keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace veldrun {

class Console {
 public:
  virtual ~Console() = default;
  // Code page 437 text to standard output.
  virtual void write(std::string_view cp437Text) = 0;
  // Code page 437 text to the error stream.
  virtual void writeError(std::string_view cp437Text) = 0;
  // One key byte, 0 to 255, or -1 at the end of input.
  virtual int readKey() = 0;
  virtual void clearScreen() = 0;
  virtual void flush() = 0;

  // Output units counted for the pager, across all files of a run.
  std::uint16_t outputLineCount = 0;
};

inline constexpr int keyEndOfInput = -1;

}  // namespace veldrun
