// When each report pauses: a listing screen holds 23 lines, level summaries come two to a
// screen, and a file summary pauses unless it is the first of a run without level summaries.
#include "text/TextReports.h"

#include "text/DirectoryListing.h"
#include "text/FileSummary.h"
#include "text/LevelSummary.h"
#include "text/Pager.h"

namespace veldrun {

namespace {
constexpr std::uint16_t linesPerListingScreen = 22;
}

void TextReports::listedEntry(const WadFile&, const ListedEntry& listed) {
  if (!options_.noPause && outputLineCount > linesPerListingScreen) {
    pauseScreen(console_);
    outputLineCount = 0;
  }
  printListingLine(console_, listed.entry, options_.namesOnly);
  ++outputLineCount;
}

void TextReports::countedLevel(const WadFile& wad, const CountedLevel& level) {
  const std::uint16_t count = outputLineCount;
  if (count != 0 && count % 2 == 0 && !options_.noPause) pauseScreen(console_);
  ++outputLineCount;
  printLevelSummary(console_, wad, level);
}

void TextReports::finishedFile(const WadFile& wad) {
  if (options_.noPause || (!firstSummaryShown_ && !options_.levelSummary))
    firstSummaryShown_ = true;
  else
    pauseScreen(console_);
  ++outputLineCount;
  printFileSummary(console_, wad);
}

}  // namespace veldrun
