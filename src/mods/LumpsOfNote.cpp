// The lumps of note and the levels their presence shows.
#include "mods/LumpsOfNote.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/PackedName.h"
#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// The packed names in a table where each has a slot of its own: asked of every lump of a
// directory, a lookup is one multiplication and one comparison, with no loop to mispredict.
constexpr std::size_t slotBits = 8;
constexpr std::size_t tableSize = std::size_t{1} << slotBits;
struct Slot {
  std::uint64_t packed = 0;  // 0: empty
  std::size_t index = 0;
};
struct NoteTable {
  std::uint64_t multiplier = 0;
  std::array<Slot, tableSize> slots{};
  constexpr std::size_t slotOf(std::uint64_t packed) const {
    return static_cast<std::size_t>((packed * multiplier) >> (64 - slotBits));
  }
};
// The first multiplier, from the golden ratio's on, under which no two names share a slot.
constexpr NoteTable table = [] {
  for (std::uint64_t multiplier = 0x9E3779B97F4A7C15u;; multiplier += 2) {
    NoteTable candidate{multiplier, {}};
    bool distinct = true;
    for (std::size_t i = 0; i < lumpsOfNote.size() && distinct; ++i) {
      const std::uint64_t packed = packedName(lumpsOfNote[i]);  // upper case already
      Slot& slot = candidate.slots[candidate.slotOf(packed)];
      distinct = slot.packed == 0;
      slot = {packed, i};
    }
    if (distinct) return candidate;
  }
}();

}  // namespace

std::optional<std::size_t> findLumpOfNote(std::string_view name) {
  // All are 6 to 8 letters, none with a NUL byte inside.
  if (name.size() < 6 || name.size() > 8) return std::nullopt;
  const std::uint64_t packed = packedName(name);
  if (hasZeroByte(packed, name.size())) return std::nullopt;
  return findLumpOfNote(packed);
}

std::optional<std::size_t> findLumpOfNote(std::uint64_t packed) {
  const std::uint64_t upper = asciiUpperPacked(packed);
  const Slot& slot = table.slots[table.slotOf(upper)];
  if (slot.packed != upper || upper == 0) return std::nullopt;
  return slot.index;
}

std::optional<CompatEvidence> lumpCompatEvidence(std::string_view name) {
  // DECORATE and ZSCRIPT are evidence only where a map spawns a thing that they alone define
  // (the map's "DECORATE thing N"); otherwise the file's extras.
  static constexpr std::array<std::pair<std::string_view, CompatLevel>, 3> telling = {{
      {"SWITCHES", CompatLevel::Boom},
      {"ANIMATED", CompatLevel::Boom},
      {"TEXTURES", CompatLevel::Zdoom},
  }};
  for (const auto& [lump, level] : telling)
    if (equalsIgnoringAsciiCase(name, lump)) return CompatEvidence{level, std::string(lump) + " lump"};
  return std::nullopt;
}

std::optional<std::string> lumpExtra(std::string_view name) {
  // DECORATE and ZSCRIPT stay extras only while no map spawns a thing they alone define.
  static constexpr std::array<std::string_view, 13> extras = {
      "ZMAPINFO", "MAPINFO",  "EMAPINFO", "UMAPINFO", "GAMEINFO", "LANGUAGE", "SNDINFO",
      "GLDEFS",   "SBARINFO", "MUSINFO",  "ANIMDEFS", "DECORATE", "ZSCRIPT"};
  for (const std::string_view lump : extras)
    if (equalsIgnoringAsciiCase(name, lump)) return std::string(lump) + " lump";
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
