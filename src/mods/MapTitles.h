// What one kind of title lump says about the maps it names: the title, or that the map
// is named without one.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

struct MapTitle {
  std::optional<std::string> title;  // absent: the map is named here without a title
  bool lookup = false;               // MAPINFO's `lookup "KEY"`: the title is the string of that key
  std::string key;                   // the lookup's KEY, as written
  bool operator==(const MapTitle&) const = default;
};

// Keyed by the map name upper-cased (MAP01, E1M1).
using MapTitles = std::map<std::string, MapTitle, std::less<>>;

struct TitleFindings {
  MapTitles maps;
  std::vector<std::string> warnings;  // "line N: ..." in the order met; see Warnings for the cap
};

// A later lump of the same name wins: its entries replace the earlier ones of the same map.
inline void mergeLaterTitles(MapTitles& earlier, const MapTitles& later) {
  for (const auto& [name, title] : later) earlier.insert_or_assign(name, title);
}

}  // namespace veldrun::mods
