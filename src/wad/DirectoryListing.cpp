// The listing line: "%8s, 0x%08lx, %8ld", the size shown as a signed number.
#include "wad/DirectoryListing.h"

#include <cstdint>

#include "common/Print.h"

namespace veldrun {

void printListingLine(Console& console, const DirectoryEntry& entry, bool namesOnly) {
  const std::string name = lumpNameText(entry);
  if (namesOnly) {
    VELDRUN_PRINT(console, "%s\n", name.c_str());
    return;
  }
  VELDRUN_PRINT(console, "%8s, 0x%08lx, %8ld\n", name.c_str(), static_cast<unsigned long>(entry.filePos),
                static_cast<long>(static_cast<std::int32_t>(entry.size)));
}

}  // namespace veldrun
