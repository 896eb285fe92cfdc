// The DOOM and DOOM II thing types the level analysis knows, in ascending order of type.
// Every row is a thing of the games: its type number and its sprite as the games name them.
#include "level/ThingCatalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace veldrun {

namespace {

// One row a line, in the order the games give them.
// clang-format off
constexpr ThingTypeInfo catalogueRows[] = {
    {1, "PLAY", ThingCategory::Misc},
    {2, "PLAY", ThingCategory::Misc},
    {3, "PLAY", ThingCategory::Misc},
    {4, "PLAY", ThingCategory::Misc},
    {5, "BKEY", ThingCategory::Key},
    {6, "YKEY", ThingCategory::Key},
    {7, "SPID", ThingCategory::Boss},
    {8, "BPAK", ThingCategory::Ammo},
    {9, "SPOS", ThingCategory::Monster},
    {10, "PLAY", ThingCategory::Misc},
    {11, "-", ThingCategory::Misc},
    {12, "PLAY", ThingCategory::Misc},
    {13, "RKEY", ThingCategory::Key},
    {14, "-", ThingCategory::Misc},
    {15, "PLAY", ThingCategory::Misc},
    {16, "CYBR", ThingCategory::Boss},
    {17, "CELP", ThingCategory::Ammo},
    {18, "POSS", ThingCategory::Misc},
    {19, "SPOS", ThingCategory::Misc},
    {20, "TROO", ThingCategory::Misc},
    {21, "SARG", ThingCategory::Misc},
    {22, "HEAD", ThingCategory::Misc},
    {23, "SKUL", ThingCategory::Misc},
    {24, "POL5", ThingCategory::Misc},
    {25, "POL1", ThingCategory::Misc},
    {26, "POL6", ThingCategory::Misc},
    {27, "POL4", ThingCategory::Misc},
    {28, "POL2", ThingCategory::Misc},
    {29, "POL3", ThingCategory::Misc},
    {30, "COL1", ThingCategory::Misc},
    {31, "COL2", ThingCategory::Misc},
    {32, "COL3", ThingCategory::Misc},
    {33, "COL4", ThingCategory::Misc},
    {34, "CAND", ThingCategory::Misc},
    {35, "CBRA", ThingCategory::Misc},
    {36, "COL5", ThingCategory::Misc},
    {37, "COL6", ThingCategory::Misc},
    {38, "RSKU", ThingCategory::Key},
    {39, "YSKU", ThingCategory::Key},
    {40, "BSKU", ThingCategory::Key},
    {41, "CEYE", ThingCategory::Misc},
    {42, "FSKU", ThingCategory::Misc},
    {43, "TRE1", ThingCategory::Misc},
    {44, "TBLU", ThingCategory::Misc},
    {45, "TGRE", ThingCategory::Misc},
    {46, "TRED", ThingCategory::Misc},
    {47, "SMIT", ThingCategory::Misc},
    {48, "ELEC", ThingCategory::Misc},
    {49, "GOR1", ThingCategory::Misc},
    {50, "GOR2", ThingCategory::Misc},
    {51, "GOR3", ThingCategory::Misc},
    {52, "GOR4", ThingCategory::Misc},
    {53, "GOR5", ThingCategory::Misc},
    {54, "TRE2", ThingCategory::Misc},
    {55, "SMBT", ThingCategory::Misc},
    {56, "SMGT", ThingCategory::Misc},
    {57, "SMRT", ThingCategory::Misc},
    {58, "SARG", ThingCategory::Monster},
    {59, "GOR2", ThingCategory::Misc},
    {60, "GOR4", ThingCategory::Misc},
    {61, "GOR3", ThingCategory::Misc},
    {62, "GOR5", ThingCategory::Misc},
    {63, "GOR1", ThingCategory::Misc},
    {64, "VILE", ThingCategory::Boss},
    {65, "CPOS", ThingCategory::Monster},
    {66, "SKEL", ThingCategory::Monster},
    {67, "FATT", ThingCategory::Monster},
    {68, "BSPI", ThingCategory::Monster},
    {69, "BOS2", ThingCategory::Monster},
    {70, "FCAN", ThingCategory::Misc},
    {71, "PAIN", ThingCategory::Monster},
    {72, "KEEN", ThingCategory::Misc},
    {73, "HDB1", ThingCategory::Misc},
    {74, "HDB2", ThingCategory::Misc},
    {75, "HDB3", ThingCategory::Misc},
    {76, "HDB4", ThingCategory::Misc},
    {77, "HDB5", ThingCategory::Misc},
    {78, "HDB6", ThingCategory::Misc},
    {79, "POB1", ThingCategory::Misc},
    {80, "POB2", ThingCategory::Misc},
    {81, "BRS1", ThingCategory::Misc},
    {82, "SGN2", ThingCategory::Weapon},
    {83, "MEGA", ThingCategory::Bonus},
    {84, "SSWV", ThingCategory::Monster},
    {85, "TLMP", ThingCategory::Misc},
    {86, "TLP2", ThingCategory::Misc},
    {87, "-", ThingCategory::Misc},
    {88, "BBRN", ThingCategory::Boss},
    {89, "-", ThingCategory::Misc},
    {2001, "SHOT", ThingCategory::Weapon},
    {2002, "MGUN", ThingCategory::Weapon},
    {2003, "LAUN", ThingCategory::Weapon},
    {2004, "PLAS", ThingCategory::Weapon},
    {2005, "CSAW", ThingCategory::Weapon},
    {2006, "BFUG", ThingCategory::Weapon},
    {2007, "CLIP", ThingCategory::Ammo},
    {2008, "SHEL", ThingCategory::Ammo},
    {2010, "ROCK", ThingCategory::Ammo},
    {2011, "STIM", ThingCategory::Bonus},
    {2012, "MEDI", ThingCategory::Bonus},
    {2013, "SOUL", ThingCategory::Bonus},
    {2014, "BON1", ThingCategory::Bonus},
    {2015, "BON2", ThingCategory::Bonus},
    {2018, "ARM1", ThingCategory::Bonus},
    {2019, "ARM2", ThingCategory::Bonus},
    {2022, "PINV", ThingCategory::Bonus},
    {2023, "PSTR", ThingCategory::Bonus},
    {2024, "PINS", ThingCategory::Bonus},
    {2025, "SUIT", ThingCategory::Bonus},
    {2026, "PMAP", ThingCategory::Bonus},
    {2028, "COLU", ThingCategory::Misc},
    {2035, "BAR1", ThingCategory::Misc},
    {2045, "PVIS", ThingCategory::Bonus},
    {2046, "BROK", ThingCategory::Ammo},
    {2047, "CELL", ThingCategory::Ammo},
    {2048, "AMMO", ThingCategory::Ammo},
    {2049, "SBOX", ThingCategory::Ammo},
    {3001, "TROO", ThingCategory::Monster},
    {3002, "SARG", ThingCategory::Monster},
    {3003, "BOSS", ThingCategory::Boss},
    {3004, "POSS", ThingCategory::Monster},
    {3005, "HEAD", ThingCategory::Monster},
    {3006, "SKUL", ThingCategory::Monster},
};
// clang-format on

// The category of every type up to the highest in the catalogue, by type, built at compile
// time from the rows (the first row of a type decides, as in the scan): a THINGS lump can
// hold a million records, each looked up.
constexpr std::size_t rowCount = std::size(catalogueRows);

// One more than the highest type, so that a type is its own index: the last row, 3006, gives 3007
// entries. The maximum is searched for, so the size does not depend on the order of the rows.
constexpr std::size_t typeTableSize = [] {
  std::uint16_t highest = 0;
  // Types are taken as unsigned 16-bit numbers here, when the table is filled and in the lookup;
  // the three must agree, or a row would land at an index the lookup never asks for.
  for (std::size_t i = 0; i < rowCount; ++i)
    highest = std::max(highest, static_cast<std::uint16_t>(catalogueRows[i].type));
  // The addition is done in size_t, so even a highest type of 65535 would give 65536 entries and
  // not wrap to 0.
  return std::size_t{highest} + 1;
}();

// Outside the categories 0 to 6. Zero could not mark a gap, since it is Boss.
constexpr std::int8_t noCategory = -1;

// One byte for each type, its category or noCategory: entry 2001 holds 2 (Weapon), while entry
// 2009, which has no row, holds -1.
constexpr auto categoryByType = [] {
  std::array<std::int8_t, typeTableSize> table{};
  // The array starts as zeros, which would read as Boss, so the gaps have to be marked before the
  // rows are written over them.
  table.fill(noCategory);
  // Going from the last row to the first lets the first row of a repeated type be written last and
  // so win. The test comes before the decrement: the body sees rowCount - 1 down to 0, and the
  // unsigned index is not used after it wraps.
  for (std::size_t i = rowCount; i-- > 0;)
    table[static_cast<std::uint16_t>(catalogueRows[i].type)] = static_cast<std::int8_t>(catalogueRows[i].category);
  return table;
}();

}  // namespace

// The rows themselves are local to this file; the span lets other files walk them without a copy,
// and they live as long as the program. The extern declaration in the header gives this const its
// external linkage, so the header has to stay included.
const std::span<const ThingTypeInfo> thingCatalogue{catalogueRows};

// One bounds check and one table read, however many rows the catalogue has. Type 3004 reads entry
// 3004 and gives Monster; type 2009 reads -1 and gives nothing.
std::optional<ThingCategory> findThingCategory(std::int16_t type) {
  // A negative type becomes at least 32768 (-1 becomes 65535), far past the table, so the one
  // upper bound below turns it away too. A catalogue with types that high would break this.
  const auto index = static_cast<std::uint16_t>(type);
  // The bound has to be tested first, as the second test already reads the table.
  if (index >= typeTableSize || categoryByType[index] == noCategory) return std::nullopt;
  // Apart from noCategory the table holds only values cast from a ThingCategory, so the cast back
  // gives a real category.
  return static_cast<ThingCategory>(categoryByType[index]);
}

}  // namespace veldrun
