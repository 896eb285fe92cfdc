// How one file's things are known: its game's thing table, and the actors it defines.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "maps/GameCatalogues.h"
#include "maps/ThingKinds.h"

namespace veldrun::maps {

class ThingRules {
 public:
  // DOOM's things and no actors of the file's own.
  ThingRules() = default;
  // kinds: the editor numbers the file's actors give or replace, over the game's own.
  ThingRules(ThingGame game, std::unordered_map<std::int32_t, ThingKind> kinds)
      : game_(game), kinds_(std::move(kinds)) {}

  ThingGame game() const { return game_; }
  // DOOM's things alone: the kinds every DOOM map shares.
  bool plainDoom() const { return game_ == ThingGame::Doom && kinds_.empty(); }
  ThingKind classify(std::int32_t type) const {
    const auto found = kinds_.find(type);
    return found != kinds_.end() ? found->second : classifyGameThing(game_, type);
  }
  // The kind the file's actors give the type, if they give it one.
  const ThingKind* actorKind(std::int32_t type) const {
    const auto found = kinds_.find(type);
    return found != kinds_.end() ? &found->second : nullptr;
  }

 private:
  ThingGame game_ = ThingGame::Doom;
  std::unordered_map<std::int32_t, ThingKind> kinds_;
};

}  // namespace veldrun::maps
