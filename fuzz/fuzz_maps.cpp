// libFuzzer target: fuzzed bytes taken as a WAD, its maps found by structure, analysed and
// drawn. The first four bytes are skipped, so the WAD target's seed corpus serves here too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maps/MapAnalysis.h"
#include "maps/MapDrawing.h"
#include "maps/MapRecords.h"
#include "platform/MemoryFile.h"
#include "support/WadMaps.h"

namespace {

constexpr std::size_t prefixSize = 4;

struct CountingDrawing final : veldrun::maps::MapDrawing {
  std::uint64_t things = 0, lines = 0;
  void thing(const veldrun::maps::DrawnThing&) override { ++things; }
  void line(const veldrun::maps::DrawnLine&) override { ++lines; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veldrun::maps;
  const std::size_t skip = size < prefixSize ? size : prefixSize;
  veldrun::platform::MemoryFile file(std::string(reinterpret_cast<const char*>(data) + skip, size - skip));
  for (const FoundMap& map : veldrun::test::findMaps(file)) {
    const MapFacts facts = analyseMap(file, map);
    CountingDrawing drawing;
    const auto drawFailure = drawMap(file, map, drawing);
    // Both passes read the same lumps: they fail alike, and a complete read has every whole record.
    // A Doom 64 map is not drawn, so its drawing reads nothing and cannot fail.
    if (map.format == MapFormat::Doom64) {
      if (drawFailure || drawing.things != 0 || drawing.lines != 0) std::abort();
      continue;
    }
    if (facts.readFailure.has_value() != drawFailure.has_value()) std::abort();
    if (facts.readFailure) continue;
    if (map.format == MapFormat::Doom && map.things) {
      if (!facts.things || facts.things->records != map.things->entry.size / doomThingSize) std::abort();
      if (drawing.things != facts.things->records) std::abort();
    }
    if (map.format != MapFormat::Udmf && map.linedefs) {
      const std::size_t lineSize = map.format == MapFormat::Hexen ? hexenLinedefSize : doomLinedefSize;
      if (facts.geometry.linedefs != map.linedefs->entry.size / lineSize) std::abort();
      if (drawing.lines > facts.geometry.linedefs) std::abort();
    }
    if ((facts.geometry.vertices == 0) == facts.geometry.bounds.has_value()) std::abort();
  }
  return 0;
}
