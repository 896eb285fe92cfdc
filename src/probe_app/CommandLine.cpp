// The options of veldrun-probe and their checks.
#include "probe_app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace veldrun::probe {

namespace {

constexpr const char* programName = "veldrun-probe";

}  // namespace

std::variant<ProbeSettings, EarlyExit> readCommandLine(const std::vector<std::string>& arguments,
                                                       unsigned defaultJobs) {
  ProbeSettings settings;
  settings.jobs = std::max(1u, defaultJobs);
  CLI::App app{
      "Writes the levels, thing counts and contents of DOOM WAD files as JSON Lines, JSON or CSV, one "
      "record per file.",
      programName};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string(programName) + " " + VELDRUN_VERSION, "Print the version and exit");
  std::string format = "jsonl";
  app.add_option("--format", format,
                 "Output format: jsonl (one object a line, the default), json, csv or html (a page of the maps)")
      ->check(CLI::IsMember({"jsonl", "json", "csv", "html"}));
  app.add_flag("--lumps", settings.lumps, "List each file's directory entries too");
  app.add_option("--svg", settings.svgFolder, "Also draw each map as DIR/<file>/<map>.svg")->type_name("DIR");
  app.add_option("--iwad", settings.iwad,
                 "Check each file's textures and flats against this IWAD; auto finds it as the ports do")
      ->type_name("PATH|auto");
  app.add_flag("--hash", settings.hash, "Add each file's MD5, SHA-1 and SHA-256 (reads every byte)");
  app.add_flag("-r,--recursive", settings.recursive, "Walk the subfolders of a folder too");
  app.add_option("-j,--jobs", settings.jobs, "Files probed in parallel (default: the hardware threads)")
      ->check(CLI::Range(1u, 1024u));
  bool progress = false;
  CLI::Option* progressOption = app.add_flag("--progress,!--no-progress", progress,
                                             "Show a meter on standard error (default: when it is a terminal)");
  app.add_option("PATH", settings.paths, "WAD files, folders, or patterns with * and ?")->required();

  // CLI11 takes the words in reverse order, the last first.
  std::vector<std::string> words(arguments.rbegin(), arguments.rend());
  try {
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{0, app.help(), ""};
  } catch (const CLI::CallForVersion& version) {
    return EarlyExit{0, std::string(version.what()) + "\n", ""};
  } catch (const CLI::ParseError& error) {
    return EarlyExit{2, "", std::string(programName) + ": " + error.what() + "\n\n" + app.help()};
  }
  settings.format = *findOutputFormat(format);
  if (progressOption->count() > 0) settings.progress = progress;
  return settings;
}

}  // namespace veldrun::probe
