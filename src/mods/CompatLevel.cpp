// Names and order of the compatibility levels.
#include "mods/CompatLevel.h"

#include <algorithm>

namespace veldrun::mods {

// Gives each compatibility level its lower-case name and picks the highest level from a list of
// evidence, relying on the enumerators being declared lowest first.
std::string_view compatLevelName(CompatLevel level) {
  switch (level) {
    case CompatLevel::Vanilla: return "vanilla";
    case CompatLevel::Boom: return "boom";
    case CompatLevel::Mbf: return "mbf";
    case CompatLevel::Mbf21: return "mbf21";
    case CompatLevel::Udmf: return "udmf";
    case CompatLevel::Zdoom: return "zdoom";
  }
  // Reached only by a value outside the enumeration.
  return "vanilla";
}

CompatLevel highestCompatLevel(std::span<const CompatEvidence> evidence) {
  CompatLevel highest = CompatLevel::Vanilla;
  for (const CompatEvidence& e : evidence) highest = std::max(highest, e.level);
  return highest;
}

}  // namespace veldrun::mods
