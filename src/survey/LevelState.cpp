// Resetting and testing the pending level.
#include "survey/LevelState.h"

namespace veldrun {

void resetLevelState(LevelState& level) { level = LevelState{}; }

bool noLevelPending(const LevelState& level) { return !level.levelName.has_value(); }

}  // namespace veldrun
