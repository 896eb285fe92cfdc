// Runs a program on a pseudo-terminal of its own, so that it has a terminal (and, under
// Wine, a console) for its keyboard and screen, and types keys at its pager prompts.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace veldrun::test {

struct TerminalRun {
  std::vector<std::string> arguments;
  // One key (the bytes a terminal sends for it) typed at each prompt, in order.
  std::vector<std::string> keys;
  std::map<std::string, std::string> environment = {{"LANG", "C.UTF-8"}};
  std::filesystem::path workingFolder = {};
  std::string executable = {};  // veldrun when empty
  int timeoutSeconds = 60;
};

struct TerminalResult {
  std::string screen;   // everything written to the terminal, control sequences included
  std::string text;     // the same without its CSI sequences and CRs
  int prompts = 0;      // how many pager prompts it showed
  int exitStatus = -1;  // -1 when the process did not exit normally
  bool timedOut = false;
};

TerminalResult runOnTerminal(const TerminalRun& run);

// Text written to a terminal without its CSI sequences ("ESC [ ... letter") and CRs.
std::string withoutTerminalControls(std::string_view screen);

}  // namespace veldrun::test
