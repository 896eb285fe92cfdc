// What keeps vanilla Doom from loading a map that the Boom-family ports load.
#pragma once

#include <string>
#include <vector>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/NodeFormat.h"
#include "platform/Platform.h"

namespace veldrun::maps {

// vanilla's map indices are signed 16-bit, and so are its BLOCKMAP offsets (in words).
inline constexpr std::uint64_t vanillaIndexLimit = 32767;

// Each reason as evidence text without its map: "zdoom nodes", "40112 sidedefs", "BLOCKMAP
// offset past 32767 words", "empty BLOCKMAP", "no BLOCKMAP". Counts past the limit among
// vertices, linedefs, sidedefs, sectors and (in vanilla nodes) segs, subsectors and nodes.
// BLOCKMAP bytes the file does not give are no evidence, nor is the BLOCKMAP of a map
// without nodes (which the Boom-family ports do not load either).
std::vector<std::string> vanillaLimitsPassed(platform::ReadableFile& file, const FoundMap& map,
                                             const Geometry& geometry, NodeFormat nodes);

}  // namespace veldrun::maps
