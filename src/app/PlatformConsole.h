// The console of a real run: the platform's standard streams, keyboard and screen.
#pragma once

#include "common/Console.h"
#include "common/RunEnd.h"
#include "platform/Platform.h"

namespace veldrun {

class PlatformConsole final : public Console {
 public:
  void write(std::string_view cp437Text) override {
    streams_.writeOutput(cp437Text);
    endIfOutputFailed();
  }
  void writeError(std::string_view cp437Text) override { streams_.writeError(cp437Text); }
  int readKey() override { return streams_.readKey(); }
  void clearScreen() override { streams_.clearScreen(); }
  void flush() override {
    streams_.flushOutput();
    endIfOutputFailed();
  }
  void close() override {
    streams_.closeOutput();
    endIfOutputFailed();
  }

 private:
  // Output that cannot be written ends the run, once: its fatal message, or, when the reader
  // of a pipe has gone (with SIGPIPE ignored), status 1 and nothing more to say.
  void endIfOutputFailed() {
    if (!streams_.outputFailure() || ended_) return;
    ended_ = true;
    if (streams_.outputFailure()->brokenPipe) throw RunEnd{1, {}};
    fatalError("unable to write the output");
  }

  platform::ConsoleStreams streams_;
  bool ended_ = false;
};

}  // namespace veldrun
