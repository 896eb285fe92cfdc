// The text reports with their pager: the listing, the level and the file summaries,
// each after the pause its rule asks for.
#pragma once

#include <cstdint>

#include "common/Console.h"
#include "common/Options.h"
#include "survey/SurveyReports.h"

namespace veldrun {

class TextReports final : public SurveyReports {
 public:
  TextReports(Console& console, const Options& options) : console_(console), options_(options) {}

  void listedEntry(const WadFile& wad, const ListedEntry& listed) override;
  void countedLevel(const WadFile& wad, const CountedLevel& level) override;
  void finishedFile(const WadFile& wad) override;

  // Output units counted for the pager, across all files of a run.
  std::uint16_t outputLineCount = 0;

 private:
  Console& console_;
  const Options& options_;
  bool firstSummaryShown_ = false;  // for the whole run, never reset
};

}  // namespace veldrun
