// The parts of DEHACKED `Thing` blocks that change what a map's things count for: the
// editor number, the spawn health and the flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

// One `Thing N` block: N numbers the game's thing table from 1 (1 the player, 2 the zombieman).
struct DehackedThing {
  std::uint32_t number = 0;
  std::optional<std::int32_t> editorNumber;  // "ID # = N"
  std::optional<std::int32_t> hitPoints;     // "Hit points = N"
  std::optional<std::uint32_t> bits;         // "Bits = ...", whole
  bool operator==(const DehackedThing&) const = default;
};

// The block's number when the line opens a `Thing N` block ("Thing 12 (Imp)"); any other
// line without '=' that opens a block ends it.
std::optional<std::uint32_t> thingBlockNumber(std::string_view line);

// Applies one "key = value" line of a Thing block; a warning when a known key's value does
// not read. Keys it does not know are no concern of the counts and are skipped.
void applyThingKey(DehackedThing& thing, std::string_view key, std::string_view value,
                   std::vector<std::string>& warnings);

// "Bits = ...": a number, or BEX mnemonics joined by '+', '|', ',' or blanks (any letter
// case). Unknown mnemonics go to the warnings and add nothing.
std::uint32_t parseThingBits(std::string_view value, std::vector<std::string>& warnings);

}  // namespace veldrun::mods
