// The lumps of note and the levels their presence shows.
#include "mods/LumpsOfNote.h"

#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

std::optional<std::size_t> findLumpOfNote(std::string_view name) {
  for (std::size_t i = 0; i < lumpsOfNote.size(); ++i)
    if (equalsIgnoringAsciiCase(name, lumpsOfNote[i])) return i;
  return std::nullopt;
}

std::optional<CompatEvidence> lumpCompatEvidence(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, CompatLevel>, 10> telling = {{
      {"SWITCHES", CompatLevel::Boom},
      {"ANIMATED", CompatLevel::Boom},
      {"DECORATE", CompatLevel::Zdoom},
      {"ZSCRIPT", CompatLevel::Zdoom},
      {"ZMAPINFO", CompatLevel::Zdoom},
      {"GAMEINFO", CompatLevel::Zdoom},
      {"SNDINFO", CompatLevel::Zdoom},
      {"GLDEFS", CompatLevel::Zdoom},
      {"TEXTURES", CompatLevel::Zdoom},
      {"SBARINFO", CompatLevel::Zdoom},
  }};
  for (const auto& [lump, level] : telling)
    if (equalsIgnoringAsciiCase(name, lump)) return CompatEvidence{level, std::string(lump) + " lump"};
  return std::nullopt;
}

std::optional<std::string> rootMemberLumpName(std::string_view path) {
  if (path.empty() || path.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  const std::size_t dot = path.find('.');
  const std::string_view stem = path.substr(0, dot);
  if (stem.empty()) return std::nullopt;
  return asciiUpperCased(stem);
}

}  // namespace veldrun::mods
