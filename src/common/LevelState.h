// The level whose THINGS lump is awaited or being reported, and what its things add up to.
#pragma once

#include <cstdint>

namespace veldrun {

enum PlayModes : std::uint16_t {
  SinglePlayer = 0x01,
  Deathmatch = 0x02,
  Cooperative = 0x04,
};

// The first index of thingCounts: the skill classes and multiplayer.
enum CountColumn : int { S12 = 0, S3 = 1, S45 = 2, Mul = 3 };
inline constexpr int countColumnCount = 4;

// The second index of thingCounts: the thing categories 0 to 6, then the totals.
inline constexpr int totalRow = 7;
inline constexpr int countRowCount = 8;

struct LevelState {
  char levelName[6];  // at most 5 characters and a terminator; "None" while no marker is pending
  std::uint16_t playModes;
  std::uint16_t thingCounts[countColumnCount][countRowCount];  // modulo 65536
};

// Clears the record and sets levelName to "None".
void resetLevelState(LevelState& level);

// True while no level marker is pending.
bool noLevelPending(const LevelState& level);

}  // namespace veldrun
