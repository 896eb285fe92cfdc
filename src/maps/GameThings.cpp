// The thing table of DOOM and the Boom-family ports, and DEHACKED's changes to it.
#include "maps/GameThings.h"

#include <algorithm>

namespace veldrun::maps {

namespace {

// The table's rows use these three alone, at most one to a row. No row carries friendFlag, so a
// friendly thing can come only from a patch.
constexpr std::uint32_t K = countKillFlag, I = countItemFlag, N = notInDeathmatchFlag;

// Index 0 is DEHACKED's Thing 1. DOOM's 137 entries, then Boom's pushers and MBF's dog,
// beta plasma and beta items, and dsda-doom's music source and gib death.
// clang-format off
const GameThing originalTable[] = {
    {-1, 100, N},                                                       // player
    {3004, 20, K}, {9, 30, K}, {64, 700, K}, {-1, 1000, 0}, {66, 300, K},  // zombieman ... revenant
    {-1, 1000, 0}, {-1, 1000, 0}, {67, 600, K}, {-1, 1000, 0}, {65, 70, K}, {3001, 60, K},
    {3002, 150, K}, {58, 150, K}, {3005, 400, K}, {3003, 1000, K}, {-1, 1000, 0}, {69, 500, K},
    {3006, 100, 0}, {7, 3000, K}, {68, 500, K}, {16, 4000, K}, {71, 400, K}, {84, 50, K},
    {72, 100, K}, {88, 250, 0}, {89, 1000, 0}, {87, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0},
    {2035, 20, 0},                                                      // barrel
    {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0},  // missiles, puffs, fog
    {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0},
    {14, 1000, 0}, {-1, 1000, 0},                                       // teleport destination, BFG spray
    {2018, 1000, 0}, {2019, 1000, 0}, {2014, 1000, I}, {2015, 1000, I},  // armor, bonuses
    {5, 1000, N}, {13, 1000, N}, {6, 1000, N}, {39, 1000, N}, {38, 1000, N}, {40, 1000, N},  // keys
    {2011, 1000, 0}, {2012, 1000, 0}, {2013, 1000, I}, {2022, 1000, I}, {2023, 1000, I},
    {2024, 1000, I}, {2025, 1000, 0}, {2026, 1000, I}, {2045, 1000, I}, {83, 1000, I},
    {2007, 1000, 0}, {2048, 1000, 0}, {2010, 1000, 0}, {2046, 1000, 0}, {2047, 1000, 0},  // ammo
    {17, 1000, 0}, {2008, 1000, 0}, {2049, 1000, 0}, {8, 1000, 0},
    {2006, 1000, 0}, {2002, 1000, 0}, {2005, 1000, 0}, {2003, 1000, 0}, {2004, 1000, 0},  // weapons
    {2001, 1000, 0}, {82, 1000, 0},
    {85, 1000, 0}, {86, 1000, 0}, {2028, 1000, 0}, {30, 1000, 0}, {31, 1000, 0}, {32, 1000, 0},  // decorations
    {33, 1000, 0}, {37, 1000, 0}, {36, 1000, 0}, {41, 1000, 0}, {42, 1000, 0}, {43, 1000, 0},
    {44, 1000, 0}, {45, 1000, 0}, {46, 1000, 0}, {55, 1000, 0}, {56, 1000, 0}, {57, 1000, 0},
    {47, 1000, 0}, {48, 1000, 0}, {34, 1000, 0}, {35, 1000, 0}, {49, 1000, 0}, {50, 1000, 0},
    {51, 1000, 0}, {52, 1000, 0}, {53, 1000, 0}, {59, 1000, 0}, {60, 1000, 0}, {61, 1000, 0},
    {62, 1000, 0}, {63, 1000, 0}, {22, 1000, 0}, {15, 1000, 0}, {18, 1000, 0}, {21, 1000, 0},
    {23, 1000, 0}, {20, 1000, 0}, {19, 1000, 0}, {10, 1000, 0}, {12, 1000, 0}, {28, 1000, 0},
    {24, 1000, 0}, {27, 1000, 0}, {29, 1000, 0}, {25, 1000, 0}, {26, 1000, 0}, {54, 1000, 0},
    {70, 1000, 0}, {73, 1000, 0}, {74, 1000, 0}, {75, 1000, 0}, {76, 1000, 0}, {77, 1000, 0},
    {78, 1000, 0}, {79, 1000, 0}, {80, 1000, 0}, {81, 1000, 0},
    {5001, 1000, 0}, {5002, 1000, 0},                                   // Boom's pusher and puller
    {888, 500, K},                                                      // MBF's dog
    {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0}, {-1, 1000, 0},          // beta plasma, sceptre, bible
    {-1, 1000, 0}, {-1, 1000, 0},                                       // music source, gib death
};
// clang-format on

// DEHACKED's extra things stop here: a patch cannot make the table grow without bound.
constexpr std::uint32_t lastThingNumber = 4096;

// Only things in these two counters are given hit points by classifyThing; for other things it
// leaves 0.
bool fighter(PlayCounter counter) { return counter == PlayCounter::Monsters || counter == PlayCounter::Bosses; }

}  // namespace

// The table is built once, on the first call, and lives until the program ends, so the reference
// and the pointers spawnedBy gives from it stay valid. The patching constructor starts from a copy
// of its entries.
const GameThings& GameThings::original() {
  static const GameThings table = [] {
    GameThings things;
    things.entries_.assign(std::begin(originalTable), std::end(originalTable));
    return things;
  }();
  return table;
}

// Patches work on a copy, field by field: a field the patch leaves out keeps its value, and a
// later patch to the same number wins over an earlier one.
GameThings::GameThings(std::span<const ThingPatch> patches) : entries_(original().entries_) {
  for (const ThingPatch& patch : patches) {
    // Number 0 must go too: it is unsigned, and number - 1 below would wrap round to a huge index.
    if (patch.number < 1 || patch.number > lastThingNumber) continue;
    // The table has 146 entries, so a patch to Thing 150 grows it to 150, and 147 to 149 get
    // GameThing's defaults: editor number -1, health 1000, no flags.
    if (patch.number > entries_.size()) entries_.resize(patch.number);
    // The reference is taken after the resize, which may move the entries elsewhere.
    GameThing& entry = entries_[patch.number - 1];
    if (patch.editorNumber) entry.editorNumber = *patch.editorNumber;
    if (patch.spawnHealth) entry.spawnHealth = *patch.spawnHealth;
    // The flags are replaced whole, not merged: a patch that gives a monster flags of 0 takes away
    // its count-kill bit.
    if (patch.flags) entry.flags = *patch.flags;
  }
}

// The pointer is into entries_, so it lasts no longer than this object.
const GameThing* GameThings::spawnedBy(std::int32_t editorNumber) const {
  // Many entries hold -1; without this test the search would return the last of them as if a map
  // thing could spawn it.
  if (editorNumber == -1) return nullptr;
  // The search runs from the back: if a patch gives Thing 150 the number 3004, that entry is found
  // before Thing 2, which has it in the games' table.
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                  [&](const GameThing& thing) { return thing.editorNumber == editorNumber; });
  return found == entries_.rend() ? nullptr : &*found;
}

ThingKind classifyThing(std::int32_t type, const GameThings& things) {
  ThingKind kind = classifyThing(type);
  // Types with any other role keep the kind their number alone gives; the patched table has no say
  // in them.
  if (kind.role != ThingKind::Role::Counted) return kind;
  const GameThing* spawned = things.spawnedBy(type);
  if (!spawned) {
    // A number the games' table had but the patch took away spawns nothing.
    if (GameThings::original().spawnedBy(type)) {
      // The counter is left alone, so the thing keeps its category while adding nothing to health,
      // armor, kills or items.
      kind.hitPoints = kind.health = kind.armor = 0;
      kind.countsKill = kind.countsItem = false;
    }
    // A number in neither table keeps its kind unchanged.
    return kind;
  }
  // Flags decide the category only when the number does not. With both bits set, count-kill wins
  // and the thing is a monster.
  if (kind.counter == PlayCounter::Unknown) {
    if (spawned->flags & countKillFlag)
      kind.counter = PlayCounter::Monsters;
    else if (spawned->flags & countItemFlag)
      kind.counter = PlayCounter::Bonus;
  }
  // This needs the counter settled above, so that a monster only the patch defines gets its
  // health. A negative health becomes 0 before the cast, which would turn -5 into 4294967291.
  kind.hitPoints = fighter(kind.counter) ? static_cast<std::uint32_t>(std::max(spawned->spawnHealth, 0)) : 0;
  kind.friendly = (spawned->flags & friendFlag) != 0;
  // A friend is no kill to count: flags 0x40400000 give friendly true and countsKill false, though
  // the counter can still be Monsters.
  kind.countsKill = (spawned->flags & countKillFlag) != 0 && !kind.friendly;
  kind.countsItem = (spawned->flags & countItemFlag) != 0;
  kind.notInDeathmatch = (spawned->flags & notInDeathmatchFlag) != 0;
  return kind;
}

}  // namespace veldrun::maps
