// The program driver.
#include "app/Driver.h"

#include "app/EndOnBadLevel.h"
#include "app/FrontEnds.h"
#include "app/OptionParser.h"
#include "common/RunEnd.h"
#include "platform/Platform.h"
#include "survey/DirectoryWalk.h"

namespace veldrun {

FileSystem platformFileSystem() {
  auto search = std::make_shared<platform::FolderSearch>();
  return {[search](const std::string& pattern) { return search->findMatchingFiles(pattern); },
          platform::openForReading};
}

SurveySettings surveySettingsFor(const Options& options) {
  return {
      .listEntries = options.listDirectory, .markContents = options.fileSummary, .countThings = options.levelSummary};
}

void processFile(const std::string& pattern, const std::string& foundName, const Options& options, WadFile& wad,
                 LevelState& level, SurveyReports& reports, const FileOpener& open) {
  resetWadFile(wad);
  openWad(wad, pattern, foundName, open);
  EndOnBadLevel checkedReports(reports);
  if (walkDirectory(wad, surveySettingsFor(options), level, checkedReports) == WalkEnd::DirectoryCutShort)
    fatalError("unable to read file '%s'", wad.displayName->c_str());
  if (options.fileSummary && !options.listDirectory) reports.finishedFile(wad);
  closeWad(wad);
}

namespace {

void runArguments(std::span<const std::string> arguments, Console& console, const FileSystem& files) {
  if (arguments.empty()) showUsage(console);
  Options options;  // every switch clear
  parseOptions(options, arguments, console);
  WadFile wad;  // one for the run; when a run ends early, its destructor closes the file
  LevelState level;
  const auto reports = makeFrontEnd(FrontEnd::Text, console, options);
  for (const std::string& argument : arguments) {
    if (isSwitch(argument)) continue;
    for (const std::string& foundName : files.findMatchingFiles(argument))
      processFile(argument, foundName, options, wad, level, *reports, files.open);
  }
}

}  // namespace

int runProgram(std::span<const std::string> arguments, Console& console, const FileSystem& files) {
  int status = 0;
  const auto end = [&](const RunEnd& runEnd) {
    if (runEnd.exitStatus != 0 && !runEnd.errorMessage.empty()) {
      console.writeError("\nError: ");
      console.writeError(runEnd.errorMessage);
    }
    status = runEnd.exitStatus;
  };
  try {
    runArguments(arguments, console, files);
  } catch (const RunEnd& runEnd) {
    end(runEnd);
  }
  // The output held back goes out after a fatal message, as it always has; when it cannot be
  // written, that too ends the run, unless the run has already failed.
  try {
    console.close();
  } catch (const RunEnd& runEnd) {
    if (status == 0) end(runEnd);
  }
  return status;
}

}  // namespace veldrun
