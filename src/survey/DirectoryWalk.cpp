// Walking the directory entry by entry.
#include "survey/DirectoryWalk.h"

#include "level/ThingStatistics.h"
#include "wad/DirectoryEntries.h"
#include "wad/LumpCatalogues.h"
#include "wad/NameIndex.h"

namespace veldrun {

namespace {

bool hasFlag(const WadFile& wad, ContentFlags flag) { return (wad.contentFlags & flag) != 0; }
void setFlags(WadFile& wad, unsigned flags) { wad.contentFlags = static_cast<std::uint8_t>(wad.contentFlags | flags); }

// The marker's name as far as the list compares it: 4 or 5 characters, the bytes of the entry.
void setLevelName(LevelState& level, const char* lumpName, std::size_t length) {
  static_assert(lumpNameSize >= 5, "a level name is at most 5 of the entry's 8 name bytes");
  level.levelName.emplace(lumpName, length);
}

// The catalogues as indexes, built once: the answers of the linear scans, without testing
// every row for every lump (the wall patches alone are 467 rows).
struct CatalogueIndexes {
  NameIndex demos{demoCatalogue};
  NameIndex sounds{soundCatalogue};
  NameIndex episodeLevels{episodeLevelNames};
  NameIndex mapLevels{mapLevelNames};
  NameIndex doomMusic{doomMusicCatalogue};
  NameIndex doom2Music{doom2MusicCatalogue};
  NameIndex graphics{graphicsCatalogue};
  NameIndex wallPatches{wallPatchCatalogue};

  // Whether any of the lists can match a name: most lump names begin like no row at all.
  bool anyMayMatch(const char* name) const { return anyShortRows || anyLeadingPair[NameIndex::leadingPairOf(name)]; }

  std::bitset<65536> anyLeadingPair;
  bool anyShortRows = false;

  CatalogueIndexes() {
    for (const NameIndex* list :
         {&demos, &sounds, &episodeLevels, &mapLevels, &doomMusic, &doom2Music, &graphics, &wallPatches}) {
      anyLeadingPair |= list->leadingPairs();
      anyShortRows = anyShortRows || list->hasShortRows();
    }
  }
};

const CatalogueIndexes& catalogueIndexes() {
  static const CatalogueIndexes indexes;
  return indexes;
}

}  // namespace

bool classifyLump(WadFile& wad, const SurveySettings& settings, LevelState& level, const DirectoryEntry& entry) {
  const char* name = entry.name;
  const bool survey = settings.markContents;
  const CatalogueIndexes& index = catalogueIndexes();
  // A name no list can match fails every step but the THINGS test.
  if (!index.anyMayMatch(name)) return settings.countThings && namesMatch(name, "THINGS", 6);

  if (survey && !hasFlag(wad, ContainsDemos) && index.demos.matches(name)) {
    setFlags(wad, ContainsDemos);
    return false;
  }
  if (survey && !hasFlag(wad, ContainsSound) && index.sounds.matches(name)) {
    setFlags(wad, ContainsSound);
    return false;
  }
  if (const auto k = index.episodeLevels.find(name)) {
    wad.episodeLevelSeen[*k] = true;
    setFlags(wad, ContainsLevels | ContainsDoom);
    setLevelName(level, name, episodeLevelNames.compareLength);
    return false;
  }
  if (const auto k = index.mapLevels.find(name)) {
    wad.mapLevelSeen[*k] = true;
    setFlags(wad, ContainsLevels | ContainsDoom2);
    setLevelName(level, name, mapLevelNames.compareLength);
    return false;
  }
  if (settings.countThings && namesMatch(name, "THINGS", 6)) return true;
  if (survey && !hasFlag(wad, ContainsMusic)) {
    if (index.doomMusic.matches(name)) {
      setFlags(wad, ContainsDoom | ContainsMusic);
      return false;
    }
    if (index.doom2Music.matches(name)) {
      setFlags(wad, ContainsDoom2 | ContainsMusic);
      return false;
    }
  }
  if (survey && !hasFlag(wad, ContainsGraphics) && (index.graphics.matches(name) || index.wallPatches.matches(name))) {
    setFlags(wad, ContainsGraphics);
  }
  return false;
}

WalkEnd walkDirectory(WadFile& wad, const SurveySettings& settings, LevelState& level, SurveyReports& reports) {
  resetLevelState(level);
  // A directory that runs past the end of the file ends the walk there.
  DirectoryEntries entries(wad);
  for (const auto& [i, entry] : entries) {
    if (settings.listEntries) {
      reports.listedEntry(wad, {i, entry});
      continue;
    }
    if (!classifyLump(wad, settings, level, entry)) continue;
    const CountedLevel counted{level.levelName, entry, collectThingStatistics(*wad.stream, entry)};
    reports.countedLevel(wad, counted);
    if (counted.statistics.readFailedAtRecord) return WalkEnd::ThingsCutShort;
    resetLevelState(level);
  }
  return entries.cutShort() ? WalkEnd::DirectoryCutShort : WalkEnd::Complete;
}

}  // namespace veldrun
