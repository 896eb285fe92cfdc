// One record of a Doom-format THINGS lump as the level analysis reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wad/WadFormat.h"

namespace veldrun {

inline constexpr std::size_t thingRecordSize = 10;

// x, y and angle are not read.
struct ThingRecord {
  std::int16_t type;
  std::uint16_t flags;
};

enum ThingFlags : std::uint16_t {
  Skill12 = 0x01,
  Skill3 = 0x02,
  Skill45 = 0x04,
  MultiplayerOnly = 0x10,
};

inline ThingRecord decodeThingRecord(const unsigned char (&bytes)[thingRecordSize]) {
  return {static_cast<std::int16_t>(readLittle16(bytes + 6)), readLittle16(bytes + 8)};
}

}  // namespace veldrun
