// What the directory walk hands to the reports: the one seam between the analysis of a
// WAD and what is printed of it.
#pragma once

#include "common/LevelState.h"
#include "wad/WadFile.h"
#include "wad/WadFormat.h"

namespace veldrun {

class WalkReports {
 public:
  virtual ~WalkReports() = default;
  // A directory entry, in listing mode.
  virtual void listedEntry(const WadFile& wad, const DirectoryEntry& entry) = 0;
  // A level whose THINGS lump has been counted. The report may fill the totals row.
  virtual void countedLevel(const WadFile& wad, LevelState& level) = 0;
  // A file whose walk has ended, when its summary is asked for.
  virtual void finishedFile(const WadFile& wad) = 0;
};

}  // namespace veldrun
