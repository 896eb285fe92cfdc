// The kinds of a mod's actors: each one's parent chain followed down to a class the games or
// the engine define, its own Health and flags over what it inherits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "maps/GameCatalogues.h"
#include "maps/ThingKinds.h"
#include "mods/ActorDefinitions.h"

namespace veldrun::maps {

// The editor numbers the actors give (DECORATE's header numbers, then DoomEdNums, the later
// winning) and the ones their `replaces` take over, each with its kind. A replacement keeps
// the replaced thing's counter unless it is of another kind (a monster for an item). A kind's
// definedBy is set only for a number that neither the game nor the engine's classes give.
std::unordered_map<std::int32_t, ThingKind> actorThingKinds(const mods::ActorFindings& findings, ThingGame game);

// The editor number of one of DOOM's classes as GZDoom names them (DoomImp is 3001), any case.
std::optional<std::int32_t> doomClassNumber(std::string_view className);

}  // namespace veldrun::maps
