// Walking the directory entry by entry.
#include "wad/DirectoryWalk.h"

#include <cstring>

#include "common/RunEnd.h"
#include "level/ThingStatistics.h"
#include "wad/LumpCatalogues.h"

namespace veldrun {

namespace {

// Makes one pass over the directory, either reporting each entry as a listing or classifying it by
// name. Classification gathers content flags and level-seen marks in the WAD and leaves the latest
// level name in the shared LevelState. A THINGS lump then has its statistics collected under that
// name and reported, after which the state is reset for the next level. In listing mode nothing is
// classified, so the walk sets no flags.
bool hasFlag(const WadFile& wad, ContentFlags flag) { return (wad.contentFlags & flag) != 0; }
void setFlags(WadFile& wad, unsigned flags) { wad.contentFlags = static_cast<std::uint8_t>(wad.contentFlags | flags); }

// The buffer must hold length + 1 characters, since the terminator is added here.
void setLevelName(LevelState& level, const char* lumpName, std::size_t length) {
  std::memcpy(level.levelName, lumpName, length);
  level.levelName[length] = '\0';
}

}  // namespace

bool classifyLump(WadFile& wad, const Options& options, LevelState& level, const DirectoryEntry& entry) {
  const char* name = entry.name;
  const bool survey = options.fileSummary;

  // A catalogue is searched only until its flag is set. The first demo name ends here, while a
  // later one goes on to the tests below.
  if (survey && !hasFlag(wad, ContainsDemos) && matchesCatalogue(name, demoCatalogue)) {
    setFlags(wad, ContainsDemos);
    return false;
  }
  if (survey && !hasFlag(wad, ContainsSound) && matchesCatalogue(name, soundCatalogue)) {
    setFlags(wad, ContainsSound);
    return false;
  }
  if (const auto k = findLevelIndex(name, episodeLevelNames)) {
    wad.episodeLevelSeen[*k] = 1;
    setFlags(wad, ContainsLevels | ContainsDoom);
    setLevelName(level, name, episodeLevelNames.compareLength);
    return false;
  }
  if (const auto k = findLevelIndex(name, mapLevelNames)) {
    wad.mapLevelSeen[*k] = 1;
    setFlags(wad, ContainsLevels | ContainsDoom2);
    setLevelName(level, name, mapLevelNames.compareLength);
    return false;
  }
  // Without the level summary, a THINGS lump goes on through the remaining tests like any other
  // name.
  if (options.levelSummary && namesMatch(name, "THINGS", 6)) return true;
  // Both music lists share one flag, so only the first music lump found can add its game's flag.
  if (survey && !hasFlag(wad, ContainsMusic)) {
    if (matchesCatalogue(name, doomMusicCatalogue)) {
      setFlags(wad, ContainsDoom | ContainsMusic);
      return false;
    }
    if (matchesCatalogue(name, doom2MusicCatalogue)) {
      setFlags(wad, ContainsDoom2 | ContainsMusic);
      return false;
    }
  }
  if (survey && !hasFlag(wad, ContainsGraphics) &&
      (matchesCatalogue(name, graphicsCatalogue) || matchesCatalogue(name, wallPatchCatalogue))) {
    setFlags(wad, ContainsGraphics);
  }
  return false;
}

void walkDirectory(WadFile& wad, const Options& options, LevelState& level, WalkReports& reports) {
  resetLevelState(level);
  // The index is as wide as lumpCount, so every count in a header ends: a directory
  // that runs past the end of the file ends with the read error.
  for (std::uint64_t i = 0; i < wad.lumpCount; ++i) {
    DirectoryEntry entry{};
    if (!readDirectoryEntry(wad, i, entry)) fatalError("unable to read file '%s'", wad.displayName.c_str());
    if (options.listDirectory) {
      reports.listedEntry(wad, entry);
      continue;
    }
    if (!classifyLump(wad, options, level, entry)) continue;
    // A level name must come before its THINGS lump, or the statistics would belong to no level.
    if (noLevelPending(level)) fatalError("misplaced things lump in '%s'", wad.displayName.c_str());
    collectThingStatistics(wad, entry, level);
    reports.countedLevel(wad, level);
    resetLevelState(level);
  }
}

}  // namespace veldrun
