// Counting a level's THINGS lump by category, skill class and multiplayer, and deciding
// which play modes its start spots allow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/LevelState.h"
#include "wad/WadFile.h"
#include "wad/WadFormat.h"

namespace veldrun {

inline constexpr std::size_t thingRecordSize = 10;

// One record of a THINGS lump; x, y and angle are not read.
struct ThingRecord {
  std::int16_t type;
  std::uint16_t flags;
};

enum ThingFlags : std::uint16_t {
  Skill12 = 0x01,
  Skill3 = 0x02,
  Skill45 = 0x04,
  MultiplayerOnly = 0x10,
};

ThingRecord decodeThingRecord(const unsigned char (&bytes)[thingRecordSize]);

// Adds the thing to its category's counter in the column; an unknown type is fatal.
void countThing(const WadFile& wad, LevelState& level, const ThingRecord& thing, CountColumn column);

// Reads the THINGS lump of the entry record by record into the level's counts and play modes.
void collectThingStatistics(WadFile& wad, const DirectoryEntry& entry, LevelState& level);

}  // namespace veldrun
