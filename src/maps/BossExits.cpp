// Boss deaths that end a map.
#include "maps/BossExits.h"

#include <array>

#include "common/AsciiCase.h"

namespace veldrun::maps {

namespace {

constexpr std::int32_t bossBrain = 88, cyberdemon = 16, spiderMastermind = 7;

struct BossName {
  std::int32_t type;
  const char* name;
};
constexpr std::array<BossName, 5> bossDeathCallers = {{{67, "mancubus"},
                                                       {3003, "baron of hell"},
                                                       {68, "arachnotron"},
                                                       {spiderMastermind, "spider mastermind"},
                                                       {cyberdemon, "cyberdemon"}}};

const char* bossName(std::int32_t type) {
  for (const BossName& boss : bossDeathCallers)
    if (boss.type == type) return boss.name;
  return nullptr;
}

// ExMy: the episode and map numbers; none for other names (DOOM II's maps, a mod's own).
std::optional<std::pair<int, int>> episodeAndMap(std::string_view name) {
  if (name.size() != 4 || (name[0] != 'E' && name[0] != 'e') || (name[2] != 'M' && name[2] != 'm')) return std::nullopt;
  if (name[1] < '1' || name[1] > '9' || name[3] < '1' || name[3] > '9') return std::nullopt;
  return std::pair{name[1] - '0', name[3] - '0'};
}

bool doomExit(std::int64_t special) {
  return special == 11 || special == 51 || special == 52 || special == 124 || special == 197 || special == 198;
}

}  // namespace

std::vector<std::string> bossExitEvidence(std::string_view mapName, const std::set<std::int32_t>& spawnedBosses,
                                          const std::optional<std::vector<BossAction>>& bossActions) {
  std::vector<std::string> evidence;
  if (spawnedBosses.count(bossBrain)) evidence.emplace_back("boss brain death");
  if (bossActions) {
    for (const BossAction& action : *bossActions)
      if (doomExit(action.special) && bossName(action.editorNumber) && spawnedBosses.count(action.editorNumber))
        evidence.push_back("UMAPINFO bossaction " + std::to_string(action.special));
    return evidence;
  }
  // DOOM II's only boss map, MAP07, opens the way: no exit. In DOOM, E1M8, E4M6 and E4M8 do
  // the same; E2M8's cyberdemon and E3M8's spider mastermind end theirs, and from episode 5
  // on any caller of the boss action ends ExM8.
  const auto numbers = episodeAndMap(mapName);
  if (!numbers || numbers->second != 8) return evidence;
  const auto [episode, map] = *numbers;
  for (const BossName& boss : bossDeathCallers) {
    if (!spawnedBosses.count(boss.type)) continue;
    const bool ends =
        (episode == 2 && boss.type == cyberdemon) || (episode == 3 && boss.type == spiderMastermind) || episode >= 5;
    if (ends) evidence.push_back(std::string("boss death: ") + boss.name);
  }
  return evidence;
}

}  // namespace veldrun::maps
