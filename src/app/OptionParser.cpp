// Parsing switches: one per word, "-" sets, "+" clears, letters in either case.
#include "app/OptionParser.h"

#include "common/AsciiCase.h"
#include "common/Print.h"
#include "common/RunEnd.h"
#include "platform/Platform.h"

namespace veldrun {

namespace {

// Turns the command line's switches into Options fields through one table that pairs each letter
// with a pointer to the member it sets. parseOptions tests a word for help, skips file patterns,
// then looks up what follows the sign. A help switch, an unknown one or a lack of switches ends
// the run by an exception, so a normal return means at least one switch was applied.
constexpr OptionSpec optionRows[] = {
    {"f", OptionKind::Flag, &Options::fileSummary},   {"l", OptionKind::Flag, &Options::levelSummary},
    {"d", OptionKind::Flag, &Options::listDirectory}, {"n", OptionKind::Flag, &Options::namesOnly},
    {"y", OptionKind::Flag, &Options::noPause},
};

bool isHelpSwitch(const std::string& argument) {
  return argument == "-?" || equalsIgnoringAsciiCase(argument, "-h") || equalsIgnoringAsciiCase(argument, "-help");
}

const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& row : optionTable)
    if (equalsIgnoringAsciiCase(name, row.name)) return &row;
  return nullptr;
}

}  // namespace

const std::span<const OptionSpec> optionTable{optionRows};

void clearOptions(Options& options) { options = Options{}; }

bool isSwitch(const std::string& argument) {
  return !argument.empty() && (argument.front() == '-' || argument.front() == '+');
}

void parseOptions(Options& options, std::span<const std::string> arguments, Console& console) {
  bool anySwitchMatched = false;
  for (const std::string& argument : arguments) {
    // Must come before the lookup: "-h" has no row in the table and would end as an unknown
    // argument, as "+h" does.
    if (isHelpSwitch(argument)) showUsage(console);
    if (!isSwitch(argument)) continue;
    const OptionSpec* option = findOption(std::string_view(argument).substr(1));
    if (option == nullptr) fatalError("unknown argument: '%s'", platform::displayText(argument).c_str());
    // The last mention of a switch wins: "-f +f" leaves fileSummary false.
    options.*(option->target) = argument.front() == '-';
    anySwitchMatched = true;
  }
  // A file name alone is not enough, but "+y" counts even though it changes no default.
  if (!anySwitchMatched) showUsage(console);
}

void showUsage(Console& console) {
  console.clearScreen();
  VELDRUN_PRINT(console, "VELDRUN v1.1 - the WAD file inspector for DOOM and DOOM II\n\n");
  VELDRUN_PRINT(console, "Usage: VELDRUN [options] [d:][/path]file ...\n\n");
  VELDRUN_PRINT(console, "Options are:\n");
  VELDRUN_PRINT(console, "  -d = list the directory of the wad\n");
  VELDRUN_PRINT(console, "  -f = display a file summary\n");
  VELDRUN_PRINT(console, "  -l = display a level summary\n");
  VELDRUN_PRINT(console, "  -n = list only the lumpnames (only useful with -d)\n");
  VELDRUN_PRINT(console, "  -y = don't pause between screens\n\n");
  VELDRUN_PRINT(console, "'+' before options negates their effect.\n\n");
  // Status 0 with an empty message lets runProgram finish without writing an error.
  throw RunEnd{0, {}};
}

}  // namespace veldrun
