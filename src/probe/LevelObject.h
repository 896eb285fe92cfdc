// The level object of a record: one map found by its structure, with the facts of its
// analysis in the record's member order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "mods/TitlePrecedence.h"
#include "probe/MapResources.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The warning of a map whose lump runs past the end of the file: its facts are those read before.
std::string readFailureWarning(const maps::ReadFailure& failure);

// What the record adds to a map from outside its lumps.
struct LevelContext {
  std::optional<std::string> name;          // a PK3's map: the member's stem, in place of the header's name
  std::optional<std::string> archiveEntry;  // a PK3's map: the member it came from
  std::optional<mods::ChosenTitle> title;   // by the file's title lumps
  std::optional<std::string> checksum;      // as the ports compute it, from the lumps at the map's places
  std::optional<MapResources> resources;    // with --iwad: the names not defined
  std::vector<std::string> warnings;        // after the map's own
};

// One map as its level object tells it: the map found, its facts and what the record adds.
struct LevelView {
  const maps::FoundMap& map;
  const maps::MapFacts& facts;
  const LevelContext& context;
};

// Hands the level to the writer, as an element of the levels array.
void writeLevelObject(RecordWriter& writer, const maps::FoundMap& map, const maps::MapFacts& facts,
                      const LevelContext& context);

// The level's object, member by member: what a writer is told of a level it takes as an object.
void writeLevelMembers(RecordWriter& writer, const LevelView& level);

}  // namespace veldrun::probe
