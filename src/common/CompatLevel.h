// The compatibility levels a map or a mod may need, lowest first: which port's rules it follows.
#pragma once

#include <string_view>

namespace veldrun {

enum class CompatLevel { Vanilla, Boom, Mbf, Mbf21, Udmf, Zdoom };

// "vanilla", "boom", "mbf", "mbf21", "udmf", "zdoom".
constexpr std::string_view compatLevelName(CompatLevel level) {
  switch (level) {
    case CompatLevel::Vanilla: return "vanilla";
    case CompatLevel::Boom: return "boom";
    case CompatLevel::Mbf: return "mbf";
    case CompatLevel::Mbf21: return "mbf21";
    case CompatLevel::Udmf: return "udmf";
    case CompatLevel::Zdoom: return "zdoom";
  }
  return "vanilla";
}

}  // namespace veldrun
