// The editor numbers of Heretic and Hexen, in catalogues of their own: each thing's counter, spawn health and count
// flags.
#pragma once

#include <cstdint>
#include <span>

#include "maps/ThingKinds.h"

namespace veldrun::maps {

// The game whose thing table counts a file's maps.
enum class ThingGame { Doom, Heretic, Hexen };

struct CatalogueThing {
  std::int32_t type;
  PlayCounter counter;      // Monsters ... Misc, or Engine
  std::uint32_t hitPoints;  // spawn health, for monsters and bosses
  std::uint32_t health, armor;
  bool countKill, countItem;
};

// In ascending order of type, one row per editor number the game's spawner knows.
std::span<const CatalogueThing> hereticThings();
std::span<const CatalogueThing> hexenThings();

// The kind of a type in Heretic or Hexen (for Doom, classifyThing): starts, the game's own
// table, then ZDoom's engine markers for the numbers the game leaves free; else unknown.
ThingKind classifyGameThing(ThingGame game, std::int32_t type);

// Whether the game itself defines the type (its starts, its table, its ranges of engine spots).
bool gameDefinesThing(ThingGame game, std::int32_t type);

}  // namespace veldrun::maps
