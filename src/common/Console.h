// Where the program's text goes and its key comes from. The real console talks to the
// platform; the test console captures the output and plays scripted keys.
#pragma once

#include <string_view>

namespace veldrun {

// What readKey gives at the end of standard input.
inline constexpr int endOfInput = -1;

class Console {
 public:
  Console() = default;
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

 protected:
  // Only a whole implementation moves, never a slice of one.
  Console(Console&&) = default;
  Console& operator=(Console&&) = default;

 public:
  // Code page 437 text to standard output, converted as the platform's text output wants it.
  virtual void write(std::string_view cp437Text) = 0;
  // Code page 437 text to the error stream.
  virtual void writeError(std::string_view cp437Text) = 0;
  // One key byte, 0 to 255, or endOfInput.
  virtual int readKey() = 0;
  virtual void clearScreen() = 0;
  virtual void flush() = 0;
  // Writes what is held and closes standard output, once at the end of the run.
  virtual void close() { flush(); }
};

}  // namespace veldrun
