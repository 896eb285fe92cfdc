// Counting a level's things by category, skill class and multiplayer, and deciding which
// play modes its start spots allow: the counts of the level summary, never wrapped.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "level/ThingCatalogue.h"
#include "level/ThingRecord.h"

namespace veldrun {

enum PlayModes : std::uint16_t {
  SinglePlayer = 0x01,
  Deathmatch = 0x02,
  Cooperative = 0x04,
};

// The first index of ThingCounts::counts: the skill classes and multiplayer.
enum CountColumn : int { S12 = 0, S3 = 1, S45 = 2, Mul = 3 };
inline constexpr int countColumnCount = 4;

// The second index: the thing categories 0 to 6, then the totals.
inline constexpr int totalRow = 7;
inline constexpr int countRowCount = 8;

struct ThingCounts {
  std::uint64_t records = 0;
  std::array<std::array<std::uint64_t, countRowCount>, countColumnCount> counts{};
  std::uint16_t playModes = 0;
  // The types that were looked up but are not in the catalogue, each record once.
  std::map<std::int16_t, std::uint64_t> unknownTypes;
};

// A lookup that found no category: the type and the record it stood in, counted from 0.
struct ThingLookupFailure {
  std::int16_t type;
  std::uint64_t record;
};

class ThingTally {
 public:
  // Counts one record, in the order of the lump.
  void add(const ThingRecord& thing);
  // The counts with their totals and the play modes of the starts seen.
  ThingCounts finish() const;
  // The first record whose type was looked up and not found.
  const std::optional<ThingLookupFailure>& firstUnknown() const { return firstUnknown_; }

 private:
  void countThing(ThingCategory category, CountColumn column);

  ThingCounts counts_;
  unsigned playerStartsSeen_ = 0;
  std::uint16_t deathmatchStartCount_ = 0;  // a 16-bit counter, as the play modes have always been decided
  std::optional<ThingLookupFailure> firstUnknown_;
};

}  // namespace veldrun
