// The maps of a WAD, found by their structure: the directory read again, a block of entries at a time.
#pragma once

#include <functional>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::probe {

// Hands each map of the WAD to the visitor in directory order; a file that is no WAD has
// none, and a directory cut short ends with the maps before the cut. Returns whether the
// file is a WAD.
bool forEachMap(platform::ReadableFile& file, const std::function<void(const maps::FoundMap&)>& visit);

}  // namespace veldrun::probe
