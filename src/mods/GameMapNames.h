// The map names the games themselves print at the intermission, which a vanilla DeHackEd
// Text block replaces to retitle a map.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldrun::mods {

struct GameMapName {
  std::string map;        // "E1M1", "MAP01"
  std::string stringKey;  // the name's key in the ports' string tables: "HUSTR_E1M1", "HUSTR_1"
};

// The map a name belongs to: DOOM's "E1M1: Hangar" to "E4M9: Fear", DOOM II's
// "level 1: entryway" to "level 32: grosse", exactly as the games spell them.
std::optional<GameMapName> gameMapOfName(std::string_view name);

}  // namespace veldrun::mods
