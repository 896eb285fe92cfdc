// Gathers a map's facts from its records, whichever format they were decoded from.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "maps/GameThings.h"
#include "maps/MapFacts.h"
#include "maps/MapRules.h"
#include "maps/ThingRules.h"

namespace veldrun::maps {

class MapTally {
 public:
  // things: the thing table after the file's DEHACKED, when it changes the games' own;
  // rules: the file's game and its actors, when they are not DOOM's alone. Both must outlive
  // the tally.
  explicit MapTally(const FoundMap& map, const GameThings* things = nullptr, const ThingRules* rules = nullptr);

  // The map's UMAPINFO bossaction entries, when it has any.
  void setBossActions(std::optional<std::vector<BossAction>> actions) { bossActions_ = std::move(actions); }

  // UDMF: the namespace decides the rules and the compat level.
  void setNamespace(std::string_view udmfNamespace);

  // A Doom-format THINGS record (also counted in veldrun's columns).
  void doomThing(std::int16_t type, std::uint16_t flags);
  // A Hexen-format THINGS record, with the special it runs when it dies or is picked up.
  void hexenThing(std::int16_t type, std::uint16_t flags, std::int64_t special = 0);
  // A UDMF thing.
  void spawnedThing(const SpawnedThing& thing, std::int64_t special = 0);
  // How many of the spawning boss brains stand in sealed sectors, where nothing can kill them.
  void bossBrainsSealed(std::size_t count) { sealedBrains_ = count; }
  // The exit specials the map's scripts (its BEHAVIOR and the libraries it loads) call.
  void scriptSpecial(std::int64_t special);

  // flags: the binary flags word of a Doom-format line (UDMF and Hexen lines pass none).
  // Called for every line, vertex and sector of a map: most lines and sectors have no
  // special and no flag of note, and are only counted here.
  void linedef(std::int64_t special, std::optional<std::uint16_t> doomFlags) {
    ++facts_.geometry.linedefs;
    if (special != 0 || (doomFlags && (*doomFlags & linedefFlagsOfNote) != 0)) linedefOfNote(special, doomFlags);
  }
  void sidedefs(std::uint64_t count) { facts_.geometry.sidedefs += count; }
  void vertex(double x, double y) {
    Geometry& geometry = facts_.geometry;
    if (geometry.vertices++ == 0) {
      geometry.bounds = Bounds{x, y, x, y};
      return;
    }
    Bounds& bounds = *geometry.bounds;
    bounds.minX = std::min(bounds.minX, x);
    bounds.minY = std::min(bounds.minY, y);
    bounds.maxX = std::max(bounds.maxX, x);
    bounds.maxY = std::max(bounds.maxY, y);
  }
  void sector(std::int64_t special, bool secretKey) {
    ++facts_.geometry.sectors;
    if (special != 0 || secretKey) sectorOfNote(special, secretKey);
  }

  void warn(std::string text) { facts_.warnings.push_back(std::move(text)); }
  // The node tree's format, and why vanilla cannot load the map (evidence of limit-removing).
  void nodes(NodeFormat format) { facts_.nodes = format; }
  void limitRemoving(const std::string& what) { evidence(CompatLevel::LimitRemoving, what); }
  const Geometry& geometry() const { return facts_.geometry; }
  void readFailed(const MapLump& lump);

  // The facts, with modes, totals and warnings worked out; once, at the end.
  MapFacts finish();

 private:
  // Boom's pass-through (512) and MBF21's block-land-monsters and block-players (4096, 8192).
  static constexpr std::uint16_t linedefFlagsOfNote = 512 | 4096 | 8192;
  void linedefOfNote(std::int64_t special, std::optional<std::uint16_t> doomFlags);
  void sectorOfNote(std::int64_t special, bool secretKey);
  void evidence(CompatLevel level, const std::string& what);
  // classifyThing through a small cache: a map holds few types, each many times.
  static const ThingKind& kindOf(std::int32_t type);
  // The kind as the file's DEHACKED, game and actors make it, cached for the map.
  const ThingKind& fileKindOf(std::int32_t type);
  void tallyThing(const SpawnedThing& thing, std::int64_t special = 0);
  void exitEvidence(std::string what);
  // A thing whose death or pickup may end the map: a boss, or a thing with a special.
  void endingThing(const SpawnedThing& thing, std::int64_t special);
  void thingEvidence(std::int32_t type, const ThingKind& kind);

  const GameThings* things_;
  const ThingRules* fileRules_;
  std::map<std::int32_t, ThingKind> patchedKinds_;  // a cache of patchedKindOf
  MapFormat format_;
  std::string displayName_;
  MapRules rules_;
  MapFacts facts_;
  PlayTally play_;
  ThingTally columns_;
  std::vector<std::string> exitEvidence_;  // one per kind, in the order found
  std::set<std::int32_t> spawnedBosses_;   // the boss types that spawn, for the boss exits
  std::size_t spawnedBrains_ = 0, sealedBrains_ = 0;
  std::optional<std::vector<BossAction>> bossActions_;
  std::string mapName_;          // the header's name, for the boss exits
  bool zdoomThingsOwn_ = false;  // the namespace's port reads ZDoom's editor numbers as its own
  std::set<std::string> seen_;   // evidence already given: at most one per kind, so bounded
};

}  // namespace veldrun::maps
