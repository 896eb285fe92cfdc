// A console that captures what the program writes and plays scripted keys.
#pragma once

#include <deque>
#include <string>

#include "common/Console.h"

namespace veldrun::test {

// Collects output and errors in separate strings, counts the calls, and hands out the scripted
// keys one by one, then endOfInput for each further read.
class TestConsole final : public Console {
 public:
  explicit TestConsole(std::string keys = {}) : keys_(keys.begin(), keys.end()) {}

  void write(std::string_view cp437Text) override { output.append(cp437Text); }
  void writeError(std::string_view cp437Text) override { error.append(cp437Text); }
  int readKey() override {
    ++keysRead;
    if (keys_.empty()) return endOfInput;
    // Through unsigned char, a key byte such as 0xE0 arrives as 224, not as a negative number.
    const int key = static_cast<unsigned char>(keys_.front());
    keys_.pop_front();
    return key;
  }
  void clearScreen() override { ++screenClears; }
  void flush() override { ++flushes; }

  std::string output;
  std::string error;
  int keysRead = 0;
  int screenClears = 0;
  int flushes = 0;

 private:
  std::deque<char> keys_;
};

}  // namespace veldrun::test
