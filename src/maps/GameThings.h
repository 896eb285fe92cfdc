// The game's thing table (DOOM's, then Boom's and MBF's additions, in the order DEHACKED
// numbers them) as far as the counts need it: each entry's editor number, spawn health and
// count flags; and that table after a file's DEHACKED Thing blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "maps/ThingKinds.h"

namespace veldrun::maps {

inline constexpr std::uint32_t countKillFlag = 0x400000;
inline constexpr std::uint32_t countItemFlag = 0x800000;
inline constexpr std::uint32_t notInDeathmatchFlag = 0x2000000;
inline constexpr std::uint32_t friendFlag = 0x40000000;

struct GameThing {
  std::int32_t editorNumber = -1;  // -1: no map thing spawns it
  std::int32_t spawnHealth = 1000;
  std::uint32_t flags = 0;  // of the flags, those the counts read: count-kill, count-item, not in deathmatch, friend
};

// A DEHACKED Thing block's changes; number 1 is the player.
struct ThingPatch {
  std::uint32_t number = 0;
  std::optional<std::int32_t> editorNumber, spawnHealth;
  std::optional<std::uint32_t> flags;
};

class GameThings {
 public:
  // The games' own table.
  static const GameThings& original();
  // The games' table with the patches applied in order; a number past the table's end adds
  // entries of its own (DEHACKED's extra things), up to a bound.
  explicit GameThings(std::span<const ThingPatch> patches);

  // The entry a map thing of this editor number spawns: the last one in the table that has
  // it, as dsda-doom finds it when a patch gives two the same number; none when none has it.
  const GameThing* spawnedBy(std::int32_t editorNumber) const;
  const std::vector<GameThing>& entries() const { return entries_; }

 private:
  GameThings() = default;
  std::vector<GameThing> entries_;
};

// The kind of a thing type once a file's DEHACKED has changed the table: the category of
// its editor number stays; hit points and the count flags are those of the entry that
// spawns it. A number only the patched table gives is a monster when its flags count a
// kill, a bonus when they count an item, else unknown.
ThingKind classifyThing(std::int32_t type, const GameThings& things);

}  // namespace veldrun::maps
