// The text reports with their pager: the listing, the level and the file summaries,
// each after the pause its rule asks for.
#pragma once

#include "common/Console.h"
#include "common/Options.h"
#include "wad/WalkReports.h"

namespace veldrun {

class TextReports final : public WalkReports {
 public:
  TextReports(Console& console, const Options& options) : console_(console), options_(options) {}

  void listedEntry(const WadFile& wad, const DirectoryEntry& entry) override;
  void countedLevel(const WadFile& wad, LevelState& level) override;
  void finishedFile(const WadFile& wad) override;

 private:
  Console& console_;
  const Options& options_;
  bool firstSummaryShown_ = false;  // for the whole run, never reset
};

}  // namespace veldrun
