// What a thing type is to the probe: a start, or a counter of play with its hit points, health and armor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mods/ActorDefinitions.h"

namespace veldrun::maps {

// The counters of a map's play at one skill in one mode, in the order the records list them.
enum class PlayCounter : std::size_t {
  Monsters,
  Bosses,
  Keys,
  Bonus,
  Weapons,
  Ammo,
  Misc,
  Friends,
  Engine,
  Unknown,
  MonsterHp,
  Health,
  Armor,
  Kills,
  Items,
  Count
};
inline constexpr std::size_t playCounterCount = static_cast<std::size_t>(PlayCounter::Count);
// The counters' names in the record, in the order of PlayCounter.
// clang-format off
inline constexpr std::array<std::string_view, playCounterCount> playCounterNames = {
    "monsters", "bosses", "keys", "bonus", "weapons", "ammo", "misc",
    "friends", "engine", "unknown", "monster_hp", "health", "armor", "kills", "items"};
// clang-format on
inline std::string_view playCounterName(PlayCounter counter) {
  return playCounterNames[static_cast<std::size_t>(counter)];
}

struct ThingKind {
  enum class Role { Counted, PlayerStart, DeathmatchStart } role = Role::Counted;
  int player = 0;                              // 1 to 4 for a player start
  PlayCounter counter = PlayCounter::Unknown;  // for Counted: Monsters ... Misc, Engine or Unknown
  std::uint32_t hitPoints = 0, health = 0, armor = 0;
  bool zdoomThing = false;  // one of ZDoom's own types (markers, stealth monsters, ...)
  // The game's count-kill and count-item flags: what its intermission's K and I total.
  bool countsKill = false, countsItem = false;
  bool friendly = false;         // a friend whatever the map says (a DEHACKED flag)
  bool notInDeathmatch = false;  // never spawned in deathmatch: the keys, unless DEHACKED says otherwise
  bool bossDeath = false;        // its death may end the map: the boss brain, the boss action's callers
  // The lump that alone gives the type its number, when a mod's actor defines it.
  std::optional<mods::ActorLanguage> definedBy;
};

// The player starts 1 to 4 and the deathmatch start (11), which every game numbers alike.
std::optional<ThingKind> findStartKind(std::int32_t type);

// The kind of a type in DOOM and DOOM II, with ZDoom's and Boom's additions.
ThingKind classifyThing(std::int32_t type);

// Whether the type lies in one of ZDoom's ranges of engine markers (118, 1400-1411, 9001-9036, ...).
bool isZdoomMarker(std::int32_t type);

}  // namespace veldrun::maps
