// Gathers a map's facts from its records, whichever format they were decoded from.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "maps/MapFacts.h"
#include "maps/MapRules.h"
#include "maps/ThingRules.h"

namespace veldrun::maps {

class MapTally {
 public:
  explicit MapTally(const FoundMap& map) : MapTally(map, doomRules()) {}
  // rules: the file's game and actors; they must outlive the tally.
  MapTally(const FoundMap& map, const ThingRules& rules);

  // UDMF: the namespace decides the rules and the compat level.
  void setNamespace(std::string_view udmfNamespace);

  // A Doom-format THINGS record (also counted in veldrun's columns).
  void doomThing(std::int16_t type, std::uint16_t flags);
  // A Hexen-format THINGS record.
  void hexenThing(std::int16_t type, std::uint16_t flags);
  // A UDMF thing.
  void spawnedThing(const SpawnedThing& thing);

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
  void readFailed(const MapLump& lump);

  // The facts, with modes, totals and warnings worked out; once, at the end.
  MapFacts finish();

 private:
  // Boom's pass-through (512) and MBF21's block-land-monsters and block-players (4096, 8192).
  static constexpr std::uint16_t linedefFlagsOfNote = 512 | 4096 | 8192;
  void linedefOfNote(std::int64_t special, std::optional<std::uint16_t> doomFlags);
  void sectorOfNote(std::int64_t special, bool secretKey);
  void evidence(CompatLevel level, const std::string& what);
  static const ThingRules& doomRules();
  // classifyThing through a small cache: a map holds few types, each many times.
  static const ThingKind& doomKindOf(std::int32_t type);
  void tallyThing(const SpawnedThing& thing);
  void thingEvidence(std::int32_t type, const ThingKind& kind);

  MapFormat format_;
  const ThingRules& things_;
  std::string displayName_;
  MapRules rules_;
  MapFacts facts_;
  PlayTally play_;
  ThingTally columns_;
  bool exits_ = false;
  std::set<std::string> seen_;  // evidence already given: at most one per kind, so bounded
};

}  // namespace veldrun::maps
