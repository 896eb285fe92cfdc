// The maps of a whole WAD image for the map tests and the fuzz target: the directory read
// entry by entry into the map detector.
#pragma once

#include <vector>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::test {

// The maps found in the directory, as far as the header and directory can be read.
std::vector<maps::FoundMap> findMaps(platform::ReadableFile& file);

}  // namespace veldrun::test
