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

namespace veldrun::maps {

class MapTally {
 public:
  explicit MapTally(const FoundMap& map);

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
  void tallyThing(const SpawnedThing& thing);
  void thingEvidence(std::int32_t type, bool zdoomThing);

  MapFormat format_;
  std::string displayName_;
  MapRules rules_;
  MapFacts facts_;
  PlayTally play_;
  ThingTally columns_;
  bool exits_ = false;
  bool zdoomThingsOwn_ = false;  // the namespace's port reads ZDoom's editor numbers as its own
  std::set<std::string> seen_;   // evidence already given: at most one per kind, so bounded
};

}  // namespace veldrun::maps
