// The record of a PK3: the zip container read through the archive reader, its maps from the
// WADs directly under maps/, its titles and lumps of note from the root, its namespaces
// from the folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "probe/MapViews.h"
#include "probe/RecordMembers.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The most of a member WAD that is read into memory to find its map.
inline constexpr std::uint64_t memberWadBound = 64u << 20;

// Whether a file begins as a zip archive does: a local header, or the end record of an
// archive without members.
bool startsLikeZip(platform::ReadableFile& file);

// Writes the members after `size` of a PK3 of fileSize bytes: type, entries, levels, the
// whole-mod members and warnings; a broken container ends in a bad-archive error. Each map
// written is then shown to the views, if there are any, read from its member's bytes.
std::optional<RecordError> writePk3Members(const std::string& path, std::uint64_t fileSize,
                                           platform::ReadableFile& file, RecordWriter& writer,
                                           MapViews* views = nullptr);

}  // namespace veldrun::probe
