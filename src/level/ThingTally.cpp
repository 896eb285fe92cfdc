// The counting rules of the level summary.
#include "level/ThingTally.h"

namespace veldrun {

namespace {

// Types that are never looked up in the catalogue, and so count in no column whatever their flags.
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

// One bit for each of the four player starts: 1 + 2 + 4 + 8 = 15.
constexpr unsigned allPlayerStarts = 0x0F;
constexpr unsigned deathmatchStartsNeeded = 4;

}  // namespace

void ThingTally::countThing(ThingCategory category, CountColumn column) {
  ++counts_.counts[column][static_cast<int>(category)];
}

// A repeated player start sets the same bit again, so four starts of player 1 do not make a level
// cooperative.
void ThingTally::add(const ThingRecord& thing) {
  switch (thing.type) {
    case Player1Start:
      playerStartsSeen_ |= 0x01;
      counts_.playModes |= SinglePlayer;
      break;
    case Player2Start: playerStartsSeen_ |= 0x02; break;
    case Player3Start: playerStartsSeen_ |= 0x04; break;
    case Player4Start: playerStartsSeen_ |= 0x08; break;
    case DeathmatchStart: deathmatchStartCount_ = static_cast<std::uint16_t>(deathmatchStartCount_ + 1); break;
    case TeleportDestination:
    case MonsterSpawnSpot:
    case MonsterSpawner: break;
    default: {
      // A thing is looked up only for a column it counts in.
      if ((thing.flags & (MultiplayerOnly | Skill45 | Skill3 | Skill12)) == 0) break;
      const auto category = findThingCategory(thing.type);
      if (!category) {
        ++counts_.unknownTypes[thing.type];
        if (!firstUnknown_) firstUnknown_ = ThingLookupFailure{thing.type, counts_.records};
        break;
      }
      // Multiplayer things count in Mul alone: flags 0x17 add one there and nothing to the skill
      // columns.
      if (thing.flags & MultiplayerOnly) {
        countThing(*category, Mul);
        break;
      }
      // The skill bits are independent: flags 0x07 count the thing once in each of three columns.
      if (thing.flags & Skill45) countThing(*category, S45);
      if (thing.flags & Skill3) countThing(*category, S3);
      if (thing.flags & Skill12) countThing(*category, S12);
    }
  }
  // Raised last, so that during the switch it is still the zero-based index of this record, which
  // firstUnknown_ keeps.
  ++counts_.records;
}

// Works on a copy, so more records can be added afterwards and finish called again.
ThingCounts ThingTally::finish() const {
  ThingCounts counts = counts_;
  for (auto& column : counts.counts) {
    std::uint64_t sum = 0;
    for (int row = 0; row < totalRow; ++row) sum += column[row];
    column[totalRow] = sum;
  }
  if (playerStartsSeen_ == allPlayerStarts) counts.playModes |= Cooperative;
  if (deathmatchStartCount_ >= deathmatchStartsNeeded) counts.playModes |= Deathmatch;
  return counts;
}

}  // namespace veldrun
