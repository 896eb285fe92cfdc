// The record of a PK3 (or of a zip as releases wrap one): the zip container read through
// the archive reader, its members laid out as GZDoom loads them; its maps from the WADs
// directly under maps/ and from the WADs it embeds, its titles and lumps of note from the
// root and those WADs, its namespaces from the folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "probe/IwadCatalogue.h"
#include "probe/MapViews.h"
#include "probe/RecordMembers.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The most of a member WAD that is read into memory to find its map.
inline constexpr std::uint64_t memberWadBound = 64u << 20;

// Whether a file begins as a zip archive does: a local header, the end record of an
// archive without members, or the marker "PK\7\8" of a split archive's first segment.
bool startsLikeZip(platform::ReadableFile& file);
// Whether a file that does not begin as a zip is the last segment of one split over several.
bool endsLikeSplitZip(platform::ReadableFile& file, std::uint64_t fileSize);
// Whether a file begins with the 7z signature, as .7z and .pk7 archives do.
bool startsLike7z(platform::ReadableFile& file);

// Writes the members after `size` of a PK3 of fileSize bytes: type, entries, levels, the
// whole-mod members and warnings; a broken container ends in a bad-archive error, one split
// over several disks in unsupported-archive. Each map
// written is then shown to the views, if there are any, read from its member's bytes. With
// iwads, its maps are checked against the IWAD and the textures and flats the archive defines.
std::optional<RecordError> writePk3Members(const std::string& path, std::uint64_t fileSize,
                                           platform::ReadableFile& file, RecordWriter& writer,
                                           MapViews* views = nullptr, IwadCatalogue* iwads = nullptr);

}  // namespace veldrun::probe
