// Reading THINGS lumps.
#include "level/ThingStatistics.h"

#include "common/RunEnd.h"
#include "level/ThingCatalogue.h"

namespace veldrun {

namespace {

enum SpecialThing : std::int16_t {
  Player1Start = 1,
  Player2Start = 2,
  Player3Start = 3,
  Player4Start = 4,
  DeathmatchStart = 11,
  TeleportDestination = 14,
  MonsterSpawnSpot = 87,
  MonsterSpawner = 89,
};

constexpr unsigned allPlayerStarts = 0x0F;
constexpr unsigned deathmatchStartsNeeded = 4;

}  // namespace

ThingRecord decodeThingRecord(const unsigned char (&bytes)[thingRecordSize]) {
  return {static_cast<std::int16_t>(readLittle16(bytes + 6)), readLittle16(bytes + 8)};
}

void countThing(const WadFile& wad, LevelState& level, const ThingRecord& thing, CountColumn column) {
  const auto category = findThingCategory(thing.type);
  if (!category) fatalError("unknown thing %d in file %s", thing.type, wad.displayName.c_str());
  ++level.thingCounts[column][static_cast<int>(*category)];
}

void collectThingStatistics(WadFile& wad, const DirectoryEntry& entry, LevelState& level) {
  unsigned playerStartsSeen = 0;
  std::uint16_t deathmatchStartCount = 0;
  const std::uint32_t recordCount = entry.size / thingRecordSize;
  for (std::uint32_t i = 0; i < recordCount; ++i) {
    unsigned char bytes[thingRecordSize];
    if (!wad.stream->readExact(std::uint64_t{entry.filePos} + std::uint64_t{thingRecordSize} * i, bytes, sizeof bytes))
      fatalError("unable to read file '%s'", wad.displayName.c_str());
    const ThingRecord thing = decodeThingRecord(bytes);
    switch (thing.type) {
      case Player1Start:
        playerStartsSeen |= 0x01;
        level.playModes |= SinglePlayer;
        break;
      case Player2Start: playerStartsSeen |= 0x02; break;
      case Player3Start: playerStartsSeen |= 0x04; break;
      case Player4Start: playerStartsSeen |= 0x08; break;
      case DeathmatchStart: ++deathmatchStartCount; break;
      case TeleportDestination:
      case MonsterSpawnSpot:
      case MonsterSpawner: break;
      default:
        if (thing.flags & MultiplayerOnly) {
          countThing(wad, level, thing, Mul);
          break;
        }
        if (thing.flags & Skill45) countThing(wad, level, thing, S45);
        if (thing.flags & Skill3) countThing(wad, level, thing, S3);
        if (thing.flags & Skill12) countThing(wad, level, thing, S12);
    }
  }
  if (playerStartsSeen == allPlayerStarts) level.playModes |= Cooperative;
  if (deathmatchStartCount >= deathmatchStartsNeeded) level.playModes |= Deathmatch;
}

}  // namespace veldrun
