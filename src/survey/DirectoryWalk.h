// The one pass over a WAD's directory: it lists the entries, or classifies every lump and
// has each level's THINGS lump counted.
#pragma once

#include "survey/LevelState.h"
#include "survey/SurveyReports.h"
#include "survey/SurveySettings.h"
#include "wad/WadFile.h"

namespace veldrun {

// How a walk ended: through the whole directory, or at the first read past the end of the file.
enum class WalkEnd { Complete, DirectoryCutShort, ThingsCutShort };

// Classifies one lump by its name, in the walk's order of tests. Returns true when the
// entry is a THINGS lump that the level summary must count.
bool classifyLump(WadFile& wad, const SurveySettings& settings, LevelState& level, const DirectoryEntry& entry);

// Walks the directory of an open, validated WAD and hands each result to the reports. A
// front end may end the run from a report; the walk itself stops only where the file ends
// too soon.
WalkEnd walkDirectory(WadFile& wad, const SurveySettings& settings, LevelState& level, SurveyReports& reports);

}  // namespace veldrun
