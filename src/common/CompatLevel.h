// The compatibility levels a map or a mod may need, lowest first: the lowest family of ports
// that plays it as made. From Dsda on the levels are families of their own; the order only
// picks one for a file that mixes them.
#pragma once

#include <string_view>

namespace veldrun {

enum class CompatLevel { Vanilla, LimitRemoving, Boom, Mbf, Mbf21, Udmf, Dsda, Eternity, Doom64, Zdoom };

// "vanilla", "limit-removing", "boom", "mbf", "mbf21", "udmf", "dsda", "eternity", "doom64", "zdoom".
constexpr std::string_view compatLevelName(CompatLevel level) {
  switch (level) {
    case CompatLevel::Vanilla: return "vanilla";
    case CompatLevel::LimitRemoving: return "limit-removing";
    case CompatLevel::Boom: return "boom";
    case CompatLevel::Mbf: return "mbf";
    case CompatLevel::Mbf21: return "mbf21";
    case CompatLevel::Udmf: return "udmf";
    case CompatLevel::Dsda: return "dsda";
    case CompatLevel::Eternity: return "eternity";
    case CompatLevel::Doom64: return "doom64";
    case CompatLevel::Zdoom: return "zdoom";
  }
  return "vanilla";
}

}  // namespace veldrun
