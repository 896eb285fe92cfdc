// The console of a real run: the platform's standard streams, keyboard and screen.
#pragma once

#include "common/Console.h"
#include "platform/Platform.h"

namespace veldrun {

class PlatformConsole final : public Console {
 public:
  void write(std::string_view cp437Text) override { streams_.writeOutput(cp437Text); }
  void writeError(std::string_view cp437Text) override { streams_.writeError(cp437Text); }
  void writeBytes(std::string_view bytes) override { streams_.writeOutputBytes(bytes); }
  void writeErrorBytes(std::string_view bytes) override { streams_.writeErrorBytes(bytes); }
  int readKey() override { return streams_.readKey(); }
  void clearScreen() override { streams_.clearScreen(); }
  void flush() override { streams_.flushOutput(); }

 private:
  platform::ConsoleStreams streams_;
};

}  // namespace veldrun
