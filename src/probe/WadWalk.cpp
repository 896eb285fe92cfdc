// Walking a WAD's directory once for its record.
#include "probe/WadWalk.h"

#include "maps/MapDetector.h"
#include "survey/DirectoryWalk.h"
#include "wad/DirectoryEntries.h"

namespace veldrun::probe {

WalkedWad walkWad(WadFile& wad, platform::ReadableFile& file, std::uint64_t fileSize, ModPass& pass) {
  static constexpr SurveySettings fileMarks{.markContents = true};
  WalkedWad walked;
  WadModLumps modLumps(wad, fileSize, pass);
  LevelState level;
  maps::MapDetector detector;
  bool pastEndBeforeCut = false;  // a map closed before any cut reads a lump past the end
  const auto take = [&](const maps::FoundMap& map, std::uint64_t end, bool atCut) {
    walked.maps.push_back(placeOf(map, end));
    countOneGameThings(map, file, fileSize, walked.oneGameThings);
    if (walked.forecast.outOfRange) return;
    if (const std::optional<maps::MapLump> past = lumpPastEnd(map, fileSize)) {
      walked.forecast.outOfRange = FailedMap{map, *past};
      pastEndBeforeCut = !atCut;
    }
  };
  DirectoryEntries entries(wad);
  for (const IndexedEntry& listed : entries) {
    modLumps.add(listed);
    classifyLump(wad, fileMarks, level, listed.entry);
    if (const maps::FoundMap* map = detector.add(listed.index, listed.entry)) take(*map, listed.index, false);
  }
  if (entries.cutShort()) walked.cutAt = entries.cutAt();
  if (const std::optional<maps::FoundMap> open = detector.finish())
    take(*open, entries.cutShort() ? entries.cutAt() : wad.lumpCount, entries.cutShort());
  // The levels pass stops at the first map it cannot read: a cut after it is never reached.
  walked.forecast.directoryCutShort = entries.cutShort() && !pastEndBeforeCut;
  walked.unread = modLumps.unread();
  return walked;
}

}  // namespace veldrun::probe
