// veldrun's thing columns S12, S3, S45 and Mul of a Doom-format THINGS lump, counted without wrapping.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "level/ThingStatistics.h"

namespace veldrun::maps {

struct ThingCounts {
  std::uint64_t records = 0;
  std::array<std::array<std::uint64_t, 8>, 4> counts{};  // [column S12, S3, S45, Mul][category 0..6, 7 = total]
  std::uint16_t playModes = 0;                           // SinglePlayer 1, Deathmatch 2, Cooperative 4
  std::map<std::int16_t, std::uint64_t> unknownTypes;    // types looked up but not in the catalogue
};

// veldrun's counting rules, record by record.
class ThingColumnTally {
 public:
  void add(const ThingRecord& thing);
  ThingCounts finish() const;

 private:
  ThingCounts counts_;
  unsigned playerStartsSeen_ = 0;
  std::uint64_t deathmatchStarts_ = 0;
};

}  // namespace veldrun::maps
