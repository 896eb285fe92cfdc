// The COMPLVL reader.
#include "mods/Complvl.h"

#include <array>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

ComplvlFindings readComplvl(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, CompatLevel>, 4> values = {{
      {"vanilla", CompatLevel::Vanilla},
      {"boom", CompatLevel::Boom},
      {"mbf", CompatLevel::Mbf},
      {"mbf21", CompatLevel::Mbf21},
  }};
  ComplvlFindings findings;
  const std::string_view value = trimmed(text);
  for (const auto& [name, level] : values)
    if (equalsIgnoringAsciiCase(value, name)) {
      findings.level = level;
      return findings;
    }
  findings.warnings.push_back("value " + quotedForMessage(value) + " is none of vanilla, boom, mbf, mbf21; skipped");
  return findings;
}

}  // namespace veldrun::mods
