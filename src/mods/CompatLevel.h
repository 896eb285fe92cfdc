// The compatibility levels a mod may need, lowest first, and the evidence for one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veldrun::mods {

enum class CompatLevel { Vanilla, Boom, Mbf, Mbf21, Udmf, Zdoom };

// "vanilla", "boom", "mbf", "mbf21", "udmf", "zdoom".
std::string_view compatLevelName(CompatLevel level);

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
