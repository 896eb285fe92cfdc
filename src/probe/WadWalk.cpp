// Walking a WAD's directory once for its record.
#include "probe/WadWalk.h"

#include "maps/MapDetector.h"
#include "survey/DirectoryWalk.h"
#include "wad/DirectoryEntries.h"

namespace veldrun::probe {

// Feeds each directory entry, in order, to the mod pass, the lump classifier and the map detector
// in one loop, and hands each map the detector completes to take, which records its place and
// counts its things.
WalkedWad walkWad(WadFile& wad, platform::ReadableFile& file, std::uint64_t fileSize, ModPass& pass) {
  static constexpr SurveySettings fileMarks{.markContents = true};
  WalkedWad walked;
  WadModLumps modLumps(wad, fileSize, pass);
  LevelState level;
  maps::MapDetector detector;
  const auto take = [&](const maps::FoundMap& map, std::uint64_t end) {
    walked.maps.push_back(placeOf(map, end));
    countOneGameThings(map, file, fileSize, walked.oneGameThings);
  };
  DirectoryEntries entries(wad);
  for (const IndexedEntry& listed : entries) {
    modLumps.add(listed);
    classifyLump(wad, fileMarks, level, listed.entry);
    if (const maps::FoundMap* map = detector.add(listed.index, listed.entry)) take(*map, listed.index);
  }
  if (entries.cutShort()) walked.cutAt = entries.cutAt();
  // A map still open after the last entry has no later entry to close it, so its end is set here.
  if (const std::optional<maps::FoundMap> open = detector.finish())
    take(*open, entries.cutShort() ? entries.cutAt() : wad.lumpCount);
  walked.unread = modLumps.unread();
  return walked;
}

}  // namespace veldrun::probe
