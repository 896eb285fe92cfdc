// When each report pauses: a listing screen holds 23 lines, level summaries come two to a
// screen, and a file summary pauses unless it is the first of a run without level summaries.
#include "app/TextReports.h"

#include "app/Pager.h"
#include "level/LevelSummary.h"
#include "wad/DirectoryListing.h"
#include "wad/FileSummary.h"

namespace veldrun {

namespace {
constexpr std::uint16_t linesPerListingScreen = 22;
}

void TextReports::listedEntry(const WadFile&, const DirectoryEntry& entry) {
  if (!options_.noPause && console_.outputLineCount > linesPerListingScreen) {
    pauseScreen(console_);
    console_.outputLineCount = 0;
  }
  printListingLine(console_, entry, options_.namesOnly);
  ++console_.outputLineCount;
}

void TextReports::countedLevel(const WadFile& wad, LevelState& level) {
  const std::uint16_t count = console_.outputLineCount;
  if (count != 0 && count % 2 == 0 && !options_.noPause) pauseScreen(console_);
  ++console_.outputLineCount;
  printLevelSummary(console_, wad, level);
}

void TextReports::finishedFile(const WadFile& wad) {
  if (options_.noPause || (!firstSummaryShown_ && !options_.levelSummary))
    firstSummaryShown_ = true;
  else
    pauseScreen(console_);
  ++console_.outputLineCount;
  printFileSummary(console_, wad);
}

}  // namespace veldrun
