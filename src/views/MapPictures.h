// The picture of a map the map analysis found: its things and lines read again into the SVG writer.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/MapShape.h"
#include "maps/ThingKinds.h"
#include "platform/Platform.h"
#include "views/MapPicture.h"

namespace veldrun::drawing {

// The mark of a thing: its start, or the counter it is counted under (a friend is a monster).
picture::MarkKind markKindOf(const maps::ThingKind& kind);

// Writes the SVG picture of the map, drawn from its lumps as the map analysis reads them
// (never a whole lump in memory). bounds: the map's geometry bounds from its analysis;
// name: the name to show. The picture is whole even when a lump runs past the end of the
// file; that read failure is returned.
std::optional<maps::ReadFailure> writeMapPicture(platform::ReadableFile& file, const maps::FoundMap& map,
                                                 const std::optional<maps::Bounds>& bounds, std::string_view name,
                                                 std::optional<std::string_view> title, std::ostream& out);
// The same from the map's shape, gathered as its analysis read it: no lump is read again.
std::optional<maps::ReadFailure> writeMapPicture(const maps::MapShape& shape, const maps::FoundMap& map,
                                                 const std::optional<maps::Bounds>& bounds, std::string_view name,
                                                 std::optional<std::string_view> title, std::ostream& out);

}  // namespace veldrun::drawing
