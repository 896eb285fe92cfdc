// The run over the command line: switches first, then every file that each pattern matches.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/Console.h"
#include "common/Options.h"
#include "survey/LevelState.h"
#include "survey/SurveyReports.h"
#include "survey/SurveySettings.h"
#include "wad/WadFile.h"

namespace veldrun {

// What a run needs of the file system: the folder search and opening a file.
struct FileSystem {
  std::function<std::vector<std::string>(const std::string& pattern)> findMatchingFiles;
  FileOpener open;
};

// The file system of the platform.
FileSystem platformFileSystem();

// What the walk does with the entries under veldrun's switches: -d lists them, -f marks the
// file's contents, -l counts each level's things.
SurveySettings surveySettingsFor(const Options& options);

// The per-file sequence for one matched file: reset, open and validate, walk, the file
// summary when it is asked for, close. Every failure ends the run.
void processFile(const std::string& pattern, const std::string& foundName, const Options& options, WadFile& wad,
                 LevelState& level, SurveyReports& reports, const FileOpener& open);

// A whole run over the arguments after the program's name. Returns the exit status;
// every end of the run, fatal or not, comes back here.
int runProgram(std::span<const std::string> arguments, Console& console, const FileSystem& files);

}  // namespace veldrun
