// Reading the lumps of a map's checksum.
#include "probe/LevelChecksum.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Digests.h"

namespace veldrun::probe {

namespace {

// The places after the header: THINGS, LINEDEFS, SIDEDEFS, then SECTORS after VERTEXES,
// SEGS, SSECTORS and NODES.
constexpr std::array<std::uint64_t, 5> checksumPlaces = {0, 1, 2, 3, 8};

// The entry at a place in the directory: most often one the detector already holds.
bool entryAt(WadFile& wad, const maps::FoundMap& map, std::uint64_t index, DirectoryEntry& entry) {
  for (const auto* lump : {&map.header, &map.things, &map.linedefs, &map.sidedefs, &map.sectors})
    if (*lump && (*lump)->index == index) {
      entry = (*lump)->entry;
      return true;
    }
  return readDirectoryEntry(wad, index, entry);
}

}  // namespace

std::optional<std::string> levelChecksum(WadFile& wad, platform::ReadableFile& file, const maps::FoundMap& map) {
  if (!map.header) return std::nullopt;
  thread_local platform::Digest md5(platform::DigestKind::Md5);
  // A map given up on leaves the digest to begin again for the next.
  const auto giveUp = [&]() -> std::optional<std::string> {
    md5.finishHex();
    return std::nullopt;
  };
  // Kept for the thread: a survey reads thousands of small maps, each lump at once.
  thread_local std::vector<unsigned char> buffer;
  constexpr std::size_t largestPiece = std::size_t{64} * 1024;
  for (const std::uint64_t place : checksumPlaces) {
    const std::uint64_t index = map.header->index + place;
    if (index >= wad.lumpCount) break;
    DirectoryEntry entry{};
    if (!entryAt(wad, map, index, entry)) return giveUp();
    // In pieces: a hostile directory may claim a lump of gigabytes.
    for (std::uint64_t done = 0; done < entry.size;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(largestPiece, entry.size - done));
      if (buffer.size() < piece) buffer.resize(largestPiece);
      if (file.readUpTo(entry.filePos + done, buffer.data(), piece) != piece) return giveUp();
      md5.update(buffer.data(), piece);
      done += piece;
    }
  }
  return md5.finishHex();
}

}  // namespace veldrun::probe
