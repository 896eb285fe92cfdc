// What a map spawns in each play mode at each skill, and its start spots.
#pragma once

#include <array>
#include <cstdint>

#include "maps/ThingKinds.h"

namespace veldrun::maps {

enum class PlayMode : std::size_t { Single, Coop, Deathmatch };
inline constexpr std::size_t playModeCount = 3;
inline constexpr std::size_t skillCount = 5;

using SkillPlay = std::array<std::uint64_t, playCounterCount>;  // indexed by PlayCounter
using ModePlay = std::array<SkillPlay, skillCount>;             // skills 1 to 5
using Play = std::array<ModePlay, playModeCount>;               // indexed by PlayMode

struct Starts {
  std::array<std::uint64_t, 4> player{};  // starts 1 to 4
  std::uint64_t deathmatch = 0;
};

// A thing with its spawn conditions decoded from whichever format it came in.
struct SpawnedThing {
  std::int32_t type = 0;
  unsigned skills = 0;  // bit s-1 for skill s
  unsigned modes = 0;   // bit PlayMode
  bool friendly = false;
};

inline constexpr unsigned modeBit(PlayMode mode) { return 1u << static_cast<unsigned>(mode); }
inline constexpr unsigned allModes = 0x7;
inline constexpr unsigned allSkills = 0x1F;

// Doom format: skill bits 1, 2, 4; 16 multiplayer only; Boom's 32 and 64 and MBF's 128 unless 256 is set.
SpawnedThing spawnFromDoomFlags(std::int32_t type, std::uint16_t flags);
// Hexen format: the same skill bits; 256, 512, 1024 the modes; 8192 friendly; class bits ignored.
SpawnedThing spawnFromHexenFlags(std::int32_t type, std::uint16_t flags);

class PlayTally {
 public:
  void add(const SpawnedThing& thing);
  // The same, with the thing's kind already looked up.
  void add(const SpawnedThing& thing, const ThingKind& kind);
  const Play& play() const { return play_; }
  const Starts& starts() const { return starts_; }

 private:
  Play play_{};
  Starts starts_;
};

}  // namespace veldrun::maps
