// The evidence for a compatibility level that a mod may need.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/CompatLevel.h"

namespace veldrun::mods {

using veldrun::CompatLevel;
using veldrun::compatLevelName;

// One thing seen that needs a level, as "what was seen in where": "COMPLVL boom",
// "DECORATE lump", "DEHACKED Doom version 2021".
struct CompatEvidence {
  CompatLevel level = CompatLevel::Vanilla;
  std::string text;
  bool operator==(const CompatEvidence&) const = default;
};

// The highest level of the evidence; vanilla without any.
CompatLevel highestCompatLevel(std::span<const CompatEvidence> evidence);

}  // namespace veldrun::mods
