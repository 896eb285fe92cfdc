// Reading THINGS lumps.
#include "level/ThingStatistics.h"

namespace veldrun {

ThingStatistics collectThingStatistics(WadReader& stream, const DirectoryEntry& entry) {
  ThingTally tally;
  std::optional<std::uint64_t> readFailedAt;
  const std::uint32_t recordCount = entry.size / thingRecordSize;
  for (std::uint32_t i = 0; i < recordCount; ++i) {
    unsigned char bytes[thingRecordSize];
    // Both operands are widened to 64 bits before the arithmetic, so an offset past 4 GiB does not
    // wrap.
    if (!stream.readExact(std::uint64_t{entry.filePos} + std::uint64_t{thingRecordSize} * i, bytes, sizeof bytes)) {
      // Records 0 to i - 1 stay counted, so i is also the number tallied.
      readFailedAt = i;
      break;
    }
    tally.add(decodeThingRecord(bytes));
  }
  return {tally.finish(), tally.firstUnknown(), readFailedAt};
}

}  // namespace veldrun
