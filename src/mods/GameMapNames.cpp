// The intermission names of DOOM and DOOM II.
#include "mods/GameMapNames.h"

#include <array>

namespace veldrun::mods {

namespace {

// clang-format off
constexpr std::array<std::string_view, 36> doomNames = {
    "E1M1: Hangar", "E1M2: Nuclear Plant", "E1M3: Toxin Refinery", "E1M4: Command Control",
    "E1M5: Phobos Lab", "E1M6: Central Processing", "E1M7: Computer Station", "E1M8: Phobos Anomaly",
    "E1M9: Military Base",
    "E2M1: Deimos Anomaly", "E2M2: Containment Area", "E2M3: Refinery", "E2M4: Deimos Lab",
    "E2M5: Command Center", "E2M6: Halls of the Damned", "E2M7: Spawning Vats", "E2M8: Tower of Babel",
    "E2M9: Fortress of Mystery",
    "E3M1: Hell Keep", "E3M2: Slough of Despair", "E3M3: Pandemonium", "E3M4: House of Pain",
    "E3M5: Unholy Cathedral", "E3M6: Mt. Erebus", "E3M7: Limbo", "E3M8: Dis", "E3M9: Warrens",
    "E4M1: Hell Beneath", "E4M2: Perfect Hatred", "E4M3: Sever The Wicked", "E4M4: Unruly Evil",
    "E4M5: They Will Repent", "E4M6: Against Thee Wickedly", "E4M7: And Hell Followed",
    "E4M8: Unto The Cruel", "E4M9: Fear"};
// The position is the map number: entry i names map i + 1, so the order must not change and no
// entry may be left out. The entries are lower case and gameMapOfName compares exactly, so a
// changed letter or space would stop a name from being found.
constexpr std::array<std::string_view, 32> doom2Names = {
    "level 1: entryway", "level 2: underhalls", "level 3: the gantlet", "level 4: the focus",
    "level 5: the waste tunnels", "level 6: the crusher", "level 7: dead simple", "level 8: tricks and traps",
    "level 9: the pit", "level 10: refueling base", "level 11: 'o' of destruction!", "level 12: the factory",
    "level 13: downtown", "level 14: the inmost dens", "level 15: industrial zone", "level 16: suburbs",
    "level 17: tenements", "level 18: the courtyard", "level 19: the citadel", "level 20: gotcha!",
    "level 21: nirvana", "level 22: the catacombs", "level 23: barrels o' fun", "level 24: the chasm",
    "level 25: bloodfalls", "level 26: the abandoned mines", "level 27: monster condo",
    "level 28: the spirit world", "level 29: the living end", "level 30: icon of sin",
    "level 31: wolfenstein", "level 32: grosse"};
// clang-format on

}  // namespace

// Compares the whole name, case included: "E1M1: hangar" finds nothing. The result holds strings
// of its own and does not depend on the caller's text.
std::optional<GameMapName> gameMapOfName(std::string_view name) {
  for (const std::string_view known : doomNames)
    if (name == known) {
      // Each DOOM entry opens with its four-character map name, so "E1M1: Hangar" gives "E1M1" and
      // the key "HUSTR_E1M1".
      const std::string map(known.substr(0, 4));
      return GameMapName{map, "HUSTR_" + map};
    }
  for (std::size_t i = 0; i < doom2Names.size(); ++i)
    if (name == doom2Names[i]) {
      // The map name is padded to two digits but the string key is not: index 8 gives "MAP09" with
      // "HUSTR_9", index 9 gives "MAP10" with "HUSTR_10".
      const std::string number = std::to_string(i + 1);
      return GameMapName{(i < 9 ? "MAP0" : "MAP") + number, "HUSTR_" + number};
    }
  return std::nullopt;
}

}  // namespace veldrun::mods
