// The switches of the command line and the usage screen.
#pragma once

#include <span>
#include <string>

#include "common/Console.h"
#include "common/Options.h"

namespace veldrun {

enum class OptionKind { Flag };

struct OptionSpec {
  const char* name;  // the switch without its "-" or "+"
  OptionKind kind;
  bool Options::*target;
};

extern const std::span<const OptionSpec> optionTable;

// Sets every switch to false.
void clearOptions(Options& options);

// Reads every switch of the arguments (the program's name excluded) from left to right.
// Shows the usage screen for a help switch or when no switch was given at all; a bad
// switch is fatal.
void parseOptions(Options& options, std::span<const std::string> arguments, Console& console);

// True when an argument is a switch rather than a file pattern.
bool isSwitch(const std::string& argument);

// Clears the screen, prints the usage text and ends the run with status 0.
[[noreturn]] void showUsage(Console& console);

}  // namespace veldrun
