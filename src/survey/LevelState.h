// The level whose THINGS lump the walk awaits: the name of the last level marker.
#pragma once

#include <optional>
#include <string>

namespace veldrun {

struct LevelState {
  std::optional<std::string> levelName;  // at most 5 characters; none while no marker is pending
};

// Clears the record: no marker pending.
void resetLevelState(LevelState& level);

// True while no level marker is pending.
bool noLevelPending(const LevelState& level);

}  // namespace veldrun
