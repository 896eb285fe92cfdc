// One line of the directory listing.
#pragma once

#include "common/Console.h"
#include "wad/WadFormat.h"

namespace veldrun {

// Prints the entry's name, or its name, data position and size.
void printListingLine(Console& console, const DirectoryEntry& entry, bool namesOnly);

}  // namespace veldrun
