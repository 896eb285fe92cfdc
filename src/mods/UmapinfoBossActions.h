// The bossaction entries of a UMAPINFO lump's map blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

struct UmapinfoBossAction {
  std::string thingType;  // the actor's name as written: "Cyberdemon", "Fatso"
  std::int64_t special = 0, tag = 0;
  bool operator==(const UmapinfoBossAction&) const = default;
};

// Per map (its name upper-cased): its `bossaction = TYPE, SPECIAL, TAG` entries in order,
// `bossaction = clear` leaving none before the entries after it. A map whose block has no
// bossaction key is absent; a later block of the same map replaces the earlier one.
using BossActionsByMap = std::map<std::string, std::vector<UmapinfoBossAction>, std::less<>>;

BossActionsByMap readUmapinfoBossActions(std::string_view text);

// The editor number of a UMAPINFO thing type whose death calls the boss action (Fatso,
// BaronOfHell, Arachnotron, SpiderMastermind, Cyberdemon, in any letter case); -1 for others.
std::int32_t bossActionEditorNumber(std::string_view thingType);

}  // namespace veldrun::mods
