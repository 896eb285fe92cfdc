// The maps of a WAD, found by their structure: the directory read again, a block of entries at a time.
#include "probe/WadMaps.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "wad/WadFormat.h"

namespace veldrun::probe {

namespace {

// The bound fixes the size of the stack buffer, however many lumps a header claims.
constexpr std::size_t entriesPerRead = 512;

}  // namespace

bool forEachMap(platform::ReadableFile& file, const std::function<void(const maps::FoundMap&)>& visit) {
  unsigned char headerBytes[wadHeaderSize];
  // A file shorter than a header counts as no WAD, the same as one with another identification.
  if (file.readUpTo(0, headerBytes, sizeof headerBytes) != sizeof headerBytes) return false;
  const WadHeader header = decodeWadHeader(headerBytes);
  const bool wad = std::memcmp(header.identification, "IWAD", 4) == 0 ||
                   std::memcmp(header.identification, "PWAD", 4) == 0 ||
                   std::memcmp(header.identification, "DWAD", 4) == 0;
  if (!wad) return false;
  maps::MapDetector detector;
  std::array<unsigned char, entriesPerRead * directoryEntrySize> block{};
  for (std::uint64_t first = 0; first < header.lumpCount; first += entriesPerRead) {
    // The last block may be smaller: 1300 lumps are read as 512, 512 and 276 entries.
    const std::uint64_t count = std::min<std::uint64_t>(entriesPerRead, header.lumpCount - first);
    const std::uint64_t position = header.directoryOffset + first * directoryEntrySize;
    const std::size_t wanted = static_cast<std::size_t>(count) * directoryEntrySize;
    const std::size_t got = file.readUpTo(position, block.data(), wanted);
    // The division drops a partial entry at the end of a short read, so stale bytes in the buffer
    // are never decoded.
    for (std::size_t i = 0; i < got / directoryEntrySize; ++i) {
      unsigned char entry[directoryEntrySize];
      std::memcpy(entry, block.data() + i * directoryEntrySize, directoryEntrySize);
      // The detector is given the index within the whole directory, not within the block, and must
      // see the entries in order.
      if (auto map = detector.add(first + i, decodeDirectoryEntry(entry))) visit(*map);
    }
    if (got != wanted) break;  // the record tells of a directory cut short
  }
  // A map that runs to the directory's end has no later entry to close it, so finish() hands it
  // over. This also happens after a short read.
  if (auto map = detector.finish()) visit(*map);
  return true;
}

}  // namespace veldrun::probe
