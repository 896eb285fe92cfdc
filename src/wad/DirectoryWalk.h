// The one pass over a WAD's directory: it lists the entries, or classifies every lump and
// has each level's THINGS lump counted.
#pragma once

#include "common/LevelState.h"
#include "common/Options.h"
#include "wad/WadFile.h"
#include "wad/WalkReports.h"

namespace veldrun {

// Classifies one lump by its name, in the walk's order of tests. Returns true when the
// entry is a THINGS lump that the level summary must count.
bool classifyLump(WadFile& wad, const Options& options, LevelState& level, const DirectoryEntry& entry);

// Walks the directory of an open, validated WAD. Every failure is fatal.
void walkDirectory(WadFile& wad, const Options& options, LevelState& level, WalkReports& reports);

}  // namespace veldrun
