// Reading a level's THINGS lump record by record into its counts.
#pragma once

#include <cstdint>
#include <optional>

#include "level/ThingTally.h"
#include "wad/WadFormat.h"
#include "wad/WadReader.h"

namespace veldrun {

struct ThingStatistics {
  ThingCounts counts;                               // of the records read
  std::optional<ThingLookupFailure> firstUnknown;   // the first type looked up and not found
  std::optional<std::uint64_t> readFailedAtRecord;  // the lump ran past the end of the file here
};

// Reads the whole records of the entry's THINGS lump; a remainder shorter than a record is
// dropped. Stops at the first record that is not in the file.
ThingStatistics collectThingStatistics(WadReader& stream, const DirectoryEntry& entry);

}  // namespace veldrun
