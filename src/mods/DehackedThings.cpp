// Thing blocks of DEHACKED: their editor number, hit points and flags, with the BEX names
// of the flags as Boom and MBF read them.
#include "mods/DehackedThings.h"

#include <array>
#include <charconv>

#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// Turns the text of Thing blocks into DehackedThing records. thingBlockNumber recognises the line
// that opens a block and gives its number; applyThingKey then takes the block's lines one at a
// time and fills the matching optional field. Numbers go through wholeNumber, flag names through
// parseThingBits and the table below. Nothing is remembered between calls except in the record and
// the warnings list that the caller passes in.
struct FlagName {
  std::string_view name;
  std::uint32_t bit;
};

// The mobj flags by their BEX names, as Boom's and MBF's tables list them.
constexpr std::array<FlagName, 38> flagNames = {{
    {"SPECIAL", 0x1},
    {"SOLID", 0x2},
    {"SHOOTABLE", 0x4},
    {"NOSECTOR", 0x8},
    {"NOBLOCKMAP", 0x10},
    {"AMBUSH", 0x20},
    {"JUSTHIT", 0x40},
    {"JUSTATTACKED", 0x80},
    {"SPAWNCEILING", 0x100},
    {"NOGRAVITY", 0x200},
    {"DROPOFF", 0x400},
    {"PICKUP", 0x800},
    {"NOCLIP", 0x1000},
    {"SLIDE", 0x2000},
    {"FLOAT", 0x4000},
    {"TELEPORT", 0x8000},
    {"MISSILE", 0x10000},
    {"DROPPED", 0x20000},
    {"SHADOW", 0x40000},
    {"NOBLOOD", 0x80000},
    {"CORPSE", 0x100000},
    {"INFLOAT", 0x200000},
    {"COUNTKILL", 0x400000},
    {"COUNTITEM", 0x800000},
    {"SKULLFLY", 0x1000000},
    {"NOTDMATCH", 0x2000000},
    {"TRANSLATION", 0x4000000},
    {"TRANSLATION1", 0x4000000},
    {"TRANSLATION2", 0x8000000},
    {"UNUSED1", 0x8000000},
    {"UNUSED2", 0x10000000},
    {"UNUSED3", 0x20000000},
    {"UNUSED4", 0x40000000},
    {"TOUCHY", 0x10000000},
    {"BOUNCES", 0x20000000},
    {"FRIEND", 0x40000000},
    {"TRANSLUCENT", 0x80000000u},
    {"FRIENDLY", 0x40000000},
}};

// Succeeds only when the digits run to the end of the text, so "12x", "" and a bare "0x" give no
// value. The sign comes off before the hex prefix is looked for, so "-0x10" reads as -16.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  int base = 10;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return negative ? -value : value;
}

bool isSeparator(char c) { return c == '+' || c == '|' || c == ',' || isBlank(c); }

}  // namespace

std::optional<std::uint32_t> thingBlockNumber(std::string_view line) {
  // The blank at index 5 keeps "Things 1" out, and 7 is the length of the shortest opening, "Thing
  // 1".
  if (!startsWithIgnoringCase(line, "Thing") || line.size() < 7 || !isBlank(line[5])) return std::nullopt;
  std::string_view rest = trimmed(line.substr(5));
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  // Only the leading digits count: "12 (Imp)" gives 12, while "-3" leaves an empty piece, which
  // does not read.
  const auto number = wholeNumber(rest.substr(0, digits));
  if (!number || *number < 1 || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

std::uint32_t parseThingBits(std::string_view value, std::vector<std::string>& warnings) {
  // A plain number is taken before names are tried. The cast keeps the low 32 bits, so -1 sets all
  // of them and 0x80000000 fits.
  if (const auto number = wholeNumber(trimmed(value)))
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*number));
  std::uint32_t bits = 0;
  std::size_t position = 0;
  while (position < value.size()) {
    while (position < value.size() && isSeparator(value[position])) ++position;
    std::size_t end = position;
    while (end < value.size() && !isSeparator(value[end])) ++end;
    // Separators at the end of the value leave an empty name here, which would otherwise be warned
    // about as unknown.
    if (end == position) break;
    const std::string_view name = value.substr(position, end - position);
    bool known = false;
    // Matching bits are merged, so "SOLID+SHOOTABLE" gives 0x2 | 0x4 = 0x6, and two names of one
    // bit may appear together.
    for (const FlagName& flag : flagNames)
      if (equalsIgnoringAsciiCase(name, flag.name)) {
        bits |= flag.bit;
        known = true;
        break;
      }
    if (!known) warnings.push_back("unknown thing flag " + quotedForMessage(name) + " skipped");
    position = end;
  }
  return bits;
}

void applyThingKey(DehackedThing& thing, std::string_view key, std::string_view value,
                   std::vector<std::string>& warnings) {
  const bool id = equalsIgnoringAsciiCase(key, "ID #");
  const bool hitPoints = equalsIgnoringAsciiCase(key, "Hit points");
  if (equalsIgnoringAsciiCase(key, "Bits")) {
    thing.bits = parseThingBits(value, warnings);
    return;
  }
  if (!id && !hitPoints) return;
  // wholeNumber accepts no blanks around the digits, so the value must arrive trimmed. A value
  // that fails leaves the field as an earlier line set it.
  const auto number = wholeNumber(value);
  if (!number || *number < INT32_MIN || *number > INT32_MAX) {
    warnings.push_back("Thing " + std::to_string(thing.number) + " " + std::string(key) + " " +
                       quotedForMessage(value) + " is not a number; skipped");
    return;
  }
  (id ? thing.editorNumber : thing.hitPoints) = static_cast<std::int32_t>(*number);
}

}  // namespace veldrun::mods
