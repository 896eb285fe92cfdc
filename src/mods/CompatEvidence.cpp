// The highest level of a mod's evidence.
#include "mods/CompatEvidence.h"

#include <algorithm>

namespace veldrun::mods {

CompatLevel highestCompatLevel(std::span<const CompatEvidence> evidence) {
  CompatLevel highest = CompatLevel::Vanilla;
  for (const CompatEvidence& e : evidence) highest = std::max(highest, e.level);
  return highest;
}

}  // namespace veldrun::mods
