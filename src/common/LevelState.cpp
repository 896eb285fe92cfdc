// Resetting and testing the pending level.
#include "common/LevelState.h"

#include <cstring>

namespace veldrun {

void resetLevelState(LevelState& level) {
  std::memset(&level, 0, sizeof level);
  std::strcpy(level.levelName, "None");
}

bool noLevelPending(const LevelState& level) { return std::strcmp(level.levelName, "None") == 0; }

}  // namespace veldrun
