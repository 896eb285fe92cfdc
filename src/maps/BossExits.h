// The exits of boss deaths, as the engines end maps (Ultimate Doom's rules, which the
// Boom-family ports follow): the boss brain anywhere, the ExM8 bosses, UMAPINFO's bossaction.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "maps/MapRules.h"

namespace veldrun::maps {

// Whether the engines care of this type's death: the boss brain, or a thing whose death
// calls the boss action (mancubus, baron of hell, arachnotron, spider mastermind, cyberdemon).
// Asked of every thing a map spawns: a switch, not a search.
inline bool isBossDeathType(std::int32_t type) {
  switch (type) {
    case 88:
    case 67:
    case 3003:
    case 68:
    case 7:
    case 16: return true;
    default: return false;
  }
}

// The exit evidence of the bosses that spawn in the map (in any mode and skill), one string
// each: "boss brain death", "boss death: cyberdemon", "UMAPINFO bossaction 11". A map's
// bossaction entries replace the built-in rules for it; the brain's death always ends the map.
std::vector<std::string> bossExitEvidence(std::string_view mapName, const std::set<std::int32_t>& spawnedBosses,
                                          const std::optional<std::vector<BossAction>>& bossActions);

}  // namespace veldrun::maps
