// veldrun's column counting, the same rules as its level summary but never wrapped and never fatal.
#include "maps/ThingColumns.h"

#include "common/LevelState.h"
#include "level/ThingCatalogue.h"

namespace veldrun::maps {

void ThingColumnTally::add(const ThingRecord& thing) {
  ++counts_.records;
  // Starts are settled before the flags are looked at, so they register at whatever skill they are
  // set and never reach the category columns.
  switch (thing.type) {
    case 1: playerStartsSeen_ |= 0x01; return;
    case 2: playerStartsSeen_ |= 0x02; return;
    case 3: playerStartsSeen_ |= 0x04; return;
    case 4: playerStartsSeen_ |= 0x08; return;
    case 11: ++deathmatchStarts_; return;
    case 14:
    case 87:
    case 89: return;
    default: break;
  }
  const bool multiplayer = (thing.flags & MultiplayerOnly) != 0;
  const bool looked = multiplayer || (thing.flags & (Skill12 | Skill3 | Skill45)) != 0;
  // A thing with no skill and no multiplayer flag stays in records but is not looked up, so it
  // cannot add an unknown type.
  if (!looked) return;
  const auto category = findThingCategory(thing.type);
  if (!category) {
    ++counts_.unknownTypes[thing.type];
    return;
  }
  const auto row = static_cast<std::size_t>(*category);
  if (multiplayer) {
    ++counts_.counts[Mul][row];
    return;
  }
  // The skill columns overlap: a thing flagged for all skills adds one to each of the three.
  if (thing.flags & Skill45) ++counts_.counts[S45][row];
  if (thing.flags & Skill3) ++counts_.counts[S3][row];
  if (thing.flags & Skill12) ++counts_.counts[S12][row];
}

// Totals are made in a copy, so more things may be added afterwards.
ThingCounts ThingColumnTally::finish() const {
  ThingCounts result = counts_;
  for (auto& column : result.counts) {
    column[totalRow] = 0;
    for (int row = 0; row < totalRow; ++row) column[totalRow] += column[row];
  }
  result.playModes = 0;
  if (playerStartsSeen_ & 0x01) result.playModes |= SinglePlayer;
  // All four starts are needed: 1, 2 and 3 alone give 0x07, which is single player only.
  if (playerStartsSeen_ == 0x0F) result.playModes |= Cooperative;
  if (deathmatchStarts_ >= 4) result.playModes |= Deathmatch;
  return result;
}

}  // namespace veldrun::maps
