// The limits of vanilla's map loading: node formats, index counts and the BLOCKMAP.
#include "maps/VanillaLimits.h"

#include <algorithm>

#include "maps/LumpRecords.h"

namespace veldrun::maps {

namespace {

constexpr std::uint64_t segSize = 12, subsectorSize = 4, nodeSize = 28;
constexpr std::uint64_t blockmapHeaderSize = 8;  // origin x, y; columns, rows
// A BLOCKMAP that holds fewer words than this cannot point past the limit.
constexpr std::uint64_t blockmapBytesWithinLimit = 2 * (vanillaIndexLimit + 1);

std::uint64_t records(const std::optional<MapLump>& lump, std::uint64_t size) {
  return lump ? lump->entry.size / size : 0;
}

// Whether one of the block offsets after the header passes the limit.
bool blockOffsetPastLimit(platform::ReadableFile& file, const MapLump& blockmap) {
  if (blockmap.entry.size <= blockmapBytesWithinLimit) return false;
  unsigned char header[blockmapHeaderSize];
  if (file.readUpTo(blockmap.entry.filePos, header, sizeof header) != sizeof header) return false;
  const std::uint64_t blocks = std::uint64_t{readLittle16(header + 4)} * readLittle16(header + 6);
  MapLump offsets = blockmap;
  offsets.entry.filePos += blockmapHeaderSize;
  offsets.entry.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(blocks * 2, blockmap.entry.size - 8));
  bool past = false;
  LumpRecords(file).forEach<2>(offsets, [&](const unsigned char(&bytes)[2]) {
    if (readLittle16(bytes) > vanillaIndexLimit) past = true;
  });
  return past;
}

}  // namespace

std::vector<std::string> vanillaLimitsPassed(platform::ReadableFile& file, const FoundMap& map,
                                             const Geometry& geometry, NodeFormat nodes) {
  std::vector<std::string> passed;
  if (extendedNodes(nodes)) passed.push_back(std::string(nodeFormatName(nodes)) + " nodes");
  struct Count {
    const char* what;
    std::uint64_t count;
  };
  std::vector<Count> counts = {{"vertices", geometry.vertices},
                               {"linedefs", geometry.linedefs},
                               {"sidedefs", geometry.sidedefs},
                               {"sectors", geometry.sectors}};
  if (nodes == NodeFormat::Vanilla) {
    counts.push_back({"segs", records(map.segs, segSize)});
    counts.push_back({"subsectors", records(map.ssectors, subsectorSize)});
    counts.push_back({"nodes", records(map.nodes, nodeSize)});
  }
  for (const Count& count : counts)
    if (count.count > vanillaIndexLimit) passed.push_back(std::to_string(count.count) + " " + count.what);
  // Without nodes no Boom-family port loads the map either: its BLOCKMAP tells nothing more.
  if (nodes == NodeFormat::None) return passed;
  if (!map.blockmap)
    passed.emplace_back("no BLOCKMAP");
  else if (map.blockmap->entry.size == 0)
    passed.emplace_back("empty BLOCKMAP");
  else if (blockOffsetPastLimit(file, *map.blockmap))
    passed.push_back("BLOCKMAP offset past " + std::to_string(vanillaIndexLimit) + " words");
  return passed;
}

}  // namespace veldrun::maps
