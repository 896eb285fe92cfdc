// The lumps of note and the levels their presence shows.
#include "mods/LumpsOfNote.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/PackedName.h"
#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// The packed names in an open-addressed table: a name is looked up with one or two probes.
constexpr std::size_t tableSize = 64;
constexpr std::size_t slotOf(std::uint64_t packed) {
  return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15u) >> 58);  // the top 6 bits
}
struct Slot {
  std::uint64_t packed = 0;  // 0: empty
  std::size_t index = 0;
};
constexpr std::array<Slot, tableSize> table = [] {
  std::array<Slot, tableSize> slots{};
  for (std::size_t i = 0; i < lumpsOfNote.size(); ++i) {
    const std::uint64_t packed = packedName(lumpsOfNote[i]);  // upper case already
    std::size_t at = slotOf(packed);
    while (slots[at].packed != 0) at = (at + 1) % tableSize;
    slots[at] = {packed, i};
  }
  return slots;
}();

}  // namespace

std::optional<std::size_t> findLumpOfNote(std::string_view name) {
  // All are 6 to 8 letters, none with a NUL byte inside.
  if (name.size() < 6 || name.size() > 8 || name.find('\0') != std::string_view::npos) return std::nullopt;
  return findLumpOfNote(packedName(name));
}

std::optional<std::size_t> findLumpOfNote(std::uint64_t packed) {
  const std::uint64_t upper = asciiUpperPacked(packed);
  for (std::size_t at = slotOf(upper); table[at].packed != 0; at = (at + 1) % tableSize)
    if (table[at].packed == upper) return table[at].index;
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
