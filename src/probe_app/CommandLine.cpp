// The options of veldrun-probe and their checks.
#include "probe_app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace veldrun::probe {

namespace {

// Binds the options of a CLI11 parser directly to the fields of a ProbeSettings, then turns the
// parse into either those settings or an EarlyExit. The format names in the help, the checks and
// the error texts come from the outputFormats() table, whose first entry is also the default.
// Checks on a single value run as validators during the parse; the one that compares two options
// can only run after it.
constexpr const char* programName = "veldrun-probe";

// CLI11's help, without the default values it writes after a flag's names ("--no-progress{false}").
class ProbeHelp : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    // Each search resumes where the last group was cut, since the text after it has moved there.
    // "--progress,--no-progress{false}" becomes "--progress,--no-progress"; a brace without its
    // partner takes the rest of the name with it.
    for (std::size_t open = name.find('{'); open != std::string::npos; open = name.find('{', open)) {
      const std::size_t close = name.find('}', open);
      name.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    return name;
  }
};

// A wrong command line: the message, and where to find the options.
EarlyExit usageError(const std::string& message) {
  return EarlyExit{2, "", std::string(programName) + ": " + message + "\nRun with --help for more information.\n"};
}

// The names of the formats as a list in words: "jsonl, json, csv or html"; lumpsOnly: only
// those that list a file's directory entries.
std::string listOfFormats(std::string_view lastSeparator, bool lumpsOnly) {
  std::vector<std::string_view> names;
  for (const OutputFormatEntry& entry : outputFormats())
    if (!lumpsOnly || entry.listsLumps) names.push_back(entry.name);
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last separator goes before the final name only: two names with " or " give "jsonl or
    // json", and a single name gets no separator.
    if (i > 0) list += i + 1 == names.size() ? lastSeparator : ", ";
    list += names[i];
  }
  return list;
}

// "jsonl (one object a line, the default), json, csv, or html (a report page ...)".
std::string formatHelp() {
  std::string help;
  const std::span<const OutputFormatEntry> formats = outputFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) help += i + 1 == formats.size() ? ", or " : ", ";
    help += formats[i].name;
    if (!formats[i].help.empty()) help += " (" + std::string(formats[i].help) + ")";
  }
  return help;
}

}  // namespace

std::variant<ProbeSettings, EarlyExit> readCommandLine(const std::vector<std::string>& arguments,
                                                       unsigned defaultJobs) {
  ProbeSettings settings;
  // The standard library may report 0 hardware threads when it cannot tell; that becomes 1, the
  // lowest count --jobs accepts.
  settings.jobs = std::max(1u, defaultJobs);
  CLI::App app{
      "Writes the levels, thing counts and contents of DOOM WAD files as JSON Lines, JSON or CSV, one "
      "record per file; draws each map as an SVG picture, and writes an HTML report page of the maps "
      "with their pictures.",
      programName};
  app.formatter(std::make_shared<ProbeHelp>());
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string(programName) + " " + VELDRUN_VERSION, "Print the version and exit");
  // Kept as text during the parse, and turned into settings.format only once it has succeeded.
  std::string format(outputFormats().front().name);
  app.add_option("--format", format, formatHelp())
      ->type_name("FORMAT")
      ->check(CLI::Validator(
          [](const std::string& value) {
            // To CLI11 an empty string from a validator means that the value passes; other text is
            // the error shown.
            return findOutputFormat(value) ? std::string()
                                           : listOfFormats(" or ", false) + " is wanted, not '" + value + "'";
          },
          ""));
  app.add_flag("--lumps", settings.lumps, "List each file's directory entries too (JSON Lines and JSON)");
  app.add_option("--svg", settings.svgFolder, "Also draw each map as an SVG picture, DIR/<file>/<map>.svg")
      ->type_name("DIR");
  app.add_option("--iwad", settings.iwad,
                 "Check each file's textures and flats against this IWAD; auto finds it as the ports do")
      ->type_name("PATH|auto");
  app.add_flag("--hash", settings.hash, "Add each file's MD5, SHA-1 and SHA-256 (reads every byte)");
  app.add_flag("-r,--recursive", settings.recursive, "Walk the subfolders of a folder too");
  app.add_option("-j,--jobs", settings.jobs, "Files probed in parallel, 1 to 1024 (default: the hardware threads)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& value) {
            // Length and digits are checked before std::stoi, which would throw on "" or "x" and
            // on numbers too big for an int. At most 9999 reaches it: "1025" is converted and then
            // fails the range, while "-1" and "00016" count as 0 and fail too.
            const bool digits = !value.empty() && value.size() <= 4 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            const int jobs = digits ? std::stoi(value) : 0;
            return jobs >= 1 && jobs <= 1024 ? std::string()
                                             : "a number of jobs from 1 to 1024 is wanted, not '" + value + "'";
          },
          ""));
  bool progress = false;
  // The "!" makes --no-progress set the variable to false. The option is kept so that its count
  // can tell later whether either name was given.
  CLI::Option* progressOption = app.add_flag("--progress,!--no-progress", progress,
                                             "Show a meter on standard error, or not (default: when it is a terminal)");
  app.add_option("PATH", settings.paths, "WAD files, folders, or patterns with * and ?")->type_name("")->required();

  // CLI11 takes the words in reverse order, the last first.
  std::vector<std::string> words(arguments.rbegin(), arguments.rend());
  // CLI11 throws for help and version as well, with types derived from ParseError, so their
  // handlers must come before the general one, or --help would end with status 2.
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{0, app.help(), ""};
  } catch (const CLI::CallForVersion& version) {
    return EarlyExit{0, std::string(version.what()) + "\n", ""};
  } catch (const CLI::ParseError& error) {
    return usageError(error.what());
  }
  // Dereferenced without a check because the validator has refused unknown names, and the default
  // was taken from the table itself.
  settings.format = *findOutputFormat(format);
  // A CSV row is a level and the page a row per map: neither has a place for a directory.
  if (settings.lumps && !outputFormatEntry(settings.format).listsLumps)
    return usageError("--lumps lists each file's directory entries, which --format " + format +
                      " has no place for: give --format " + listOfFormats(" or ", true));
  // Without either flag the optional stays empty, which is a third state besides on and off;
  // --no-progress gives a count above 0 and the value false.
  if (progressOption->count() > 0) settings.progress = progress;
  return settings;
}

}  // namespace veldrun::probe
