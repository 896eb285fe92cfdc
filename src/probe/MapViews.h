// What is made of each map beside its record, from the record's own reading of it: its
// picture under --svg, its row of the report page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/MapShape.h"
#include "platform/Platform.h"
#include "probe/LevelObject.h"

namespace veldrun::probe {

// One map as its level object was written: the map found, its facts and what the record
// added to them.
struct ViewedMap {
  const maps::FoundMap& map;
  const maps::MapFacts& facts;
  const LevelContext& context;
  // The bytes the map is named by: its header's name, or a PK3 member's file stem; none for
  // a THINGS lump without a header.
  std::optional<std::string_view> nameBytes;
  // The records its picture is drawn from, kept as its analysis read them (a Doom or Hexen
  // map): a view may keep them past its call.
  std::shared_ptr<const maps::MapShape> shape;
};

class MapViews {
 public:
  virtual ~MapViews() = default;
  MapViews(const MapViews&) = delete;  // a base, never copied: a copy would slice
  MapViews& operator=(const MapViews&) = delete;
  // Called once per map, in the record's order, after its level object. file: where the
  // map's lumps are read from (the WAD itself, or a PK3 member's bytes), valid until settle().
  virtual void view(platform::ReadableFile& file, const ViewedMap& viewed) = 0;
  // Called before the file of the maps viewed is let go: what a view goes on with after its
  // call is done when this returns.
  virtual void settle() {}

 protected:
  MapViews() = default;
};

// A shape for the analysis of a map to fill, when the map is viewed.
inline std::shared_ptr<maps::MapShape> shapeToView(const MapViews* views) {
  return views ? std::make_shared<maps::MapShape>() : nullptr;
}

}  // namespace veldrun::probe
