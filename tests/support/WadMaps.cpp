// Reading a WAD image's directory into the map detector.
#include "support/WadMaps.h"

#include "wad/WadFormat.h"

namespace veldrun::test {

// Feeds the directory entries in order to a MapDetector and collects each map it completes. A
// short header gives no maps; a short entry ends the loop but keeps those found.
std::vector<maps::FoundMap> findMaps(platform::ReadableFile& file) {
  std::vector<maps::FoundMap> found;
  unsigned char headerBytes[wadHeaderSize];
  if (file.readUpTo(0, headerBytes, sizeof headerBytes) != sizeof headerBytes) return found;
  const WadHeader header = decodeWadHeader(headerBytes);
  maps::MapDetector detector;
  for (std::uint32_t i = 0; i < header.lumpCount; ++i) {
    unsigned char entryBytes[directoryEntrySize];
    // Computed in 64 bits, so a large offset or index cannot wrap round to an earlier position.
    const std::uint64_t position = std::uint64_t{header.directoryOffset} + std::uint64_t{i} * directoryEntrySize;
    if (file.readUpTo(position, entryBytes, sizeof entryBytes) != sizeof entryBytes) break;
    if (auto map = detector.add(i, decodeDirectoryEntry(entryBytes))) found.push_back(std::move(*map));
  }
  // Collects a map still pending when the entries run out.
  if (auto map = detector.finish()) found.push_back(std::move(*map));
  return found;
}

}  // namespace veldrun::test
