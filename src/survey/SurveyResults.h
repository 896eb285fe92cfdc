// The finished, read-only results that the walk hands to a front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "level/ThingStatistics.h"
#include "wad/WadFormat.h"

namespace veldrun {

// One directory entry, in listing mode.
struct ListedEntry {
  std::uint64_t index;
  DirectoryEntry entry;
};

// A level whose THINGS lump has been read: its counts with their totals, and what in it
// a front end may refuse (a lump with no level marker, an unknown type, a lump cut short).
struct CountedLevel {
  std::optional<std::string> levelName;  // none for a THINGS lump without a pending marker
  DirectoryEntry thingsEntry{};
  ThingStatistics statistics;
};

}  // namespace veldrun
