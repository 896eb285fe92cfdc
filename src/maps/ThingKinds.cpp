// The thing types beyond veldrun's catalogue, the engine markers, and the hit point, health and armor tables.
#include "maps/ThingKinds.h"

#include <array>
#include <optional>

#include "level/ThingCatalogue.h"

namespace veldrun::maps {

namespace {

// Both ends belong to the range, so a single type is written with first equal to last.
struct Range {
  std::int32_t first, last;
};

// Markers rather than gameplay; the games' own and Boom's first, then ZDoom's.
// clang-format off
constexpr std::array<Range, 3> gameMarkers = {{{14, 14}, {87, 87}, {89, 89}}};
constexpr std::array<Range, 2> boomMarkers = {{{5001, 5002}}};
// The gaps matter, because classifyThing tests markers before monsters. 9037, 9050 to 9061 and
// 9100 to 9111 lie between these ranges; widening one over them would turn those monsters into
// engine markers.
constexpr std::array<Range, 18> zdoomMarkers = {{
    {118, 118}, {1400, 1411}, {1500, 1505}, {4001, 4004}, {5004, 5004}, {5006, 5006}, {5061, 5061},
    {5064, 5065}, {9001, 9036}, {9038, 9049}, {9070, 9084}, {9200, 9200}, {9300, 9303}, {9500, 9511},
    {9800, 9999}, {14001, 14067}, {14100, 14165}, {32000, 32000}}};
// clang-format on

template <std::size_t N>
bool inRanges(const std::array<Range, N>& ranges, std::int32_t type) {
  for (const Range& range : ranges)
    if (type >= range.first && type <= range.last) return true;
  return false;
}

// ZDoom's stealth monsters 9050 to 9061, each as the monster it looks like.
constexpr std::array<std::int32_t, 12> stealthVisibleKinds = {68, 64, 3003, 3005, 65, 3002, 69, 3001, 67, 66, 9, 3004};

// Hit points by the type a thing looks like, so stealth monsters need no cases of their own. A
// type without a case gives 0, which adds nothing to a map's sum.
std::uint32_t spawnHealth(std::int32_t type) {
  switch (type) {
    case 3004: return 20;
    case 9: return 30;
    case 65: return 70;
    case 3001: return 60;
    case 3002:
    case 58: return 150;
    case 3006: return 100;
    case 3005: return 400;
    case 69: return 500;
    case 3003: return 1000;
    case 68: return 500;
    case 71: return 400;
    case 66: return 300;
    case 67: return 600;
    case 64: return 700;
    case 7: return 3000;
    case 16: return 4000;
    case 84: return 50;
    case 88: return 250;
    case 888: return 500;
    case 9037: return 100;
    default: return (type >= 9100 && type <= 9111) ? 100 : 0;
  }
}

PlayCounter counterOf(ThingCategory category) {
  switch (category) {
    case ThingCategory::Boss: return PlayCounter::Bosses;
    case ThingCategory::Monster: return PlayCounter::Monsters;
    case ThingCategory::Weapon: return PlayCounter::Weapons;
    case ThingCategory::Ammo: return PlayCounter::Ammo;
    case ThingCategory::Bonus: return PlayCounter::Bonus;
    case ThingCategory::Key: return PlayCounter::Keys;
    case ThingCategory::Misc: return PlayCounter::Misc;
  }
  return PlayCounter::Unknown;
}

// The catalogue is keyed by 16-bit types, while UDMF and actor numbers may be wider.
std::optional<ThingCategory> catalogueCategory(std::int32_t type) {
  // The range is tested before the cast: 68537 would otherwise narrow to 3001 and be taken for
  // that monster.
  if (type < -32768 || type > 32767) return std::nullopt;
  return findThingCategory(static_cast<std::int16_t>(type));
}

// Every monster but the lost soul (and its beta form) and the boss brain carries the count-kill
// flag, and so does Commander Keen, a decoration in veldrun's catalogue.
bool countsKill(const ThingKind& kind, std::int32_t looksLike) {
  if (looksLike == 72) return true;
  // This reads the counter, so classifyThing must have chosen it before asking.
  if (kind.counter != PlayCounter::Monsters && kind.counter != PlayCounter::Bosses) return false;
  return looksLike != 3006 && looksLike != 88 && looksLike != 9037;
}

// The power-ups and the bonuses that the intermission counts as items.
bool countsItem(std::int32_t type) {
  // Not every pickup with health or armor is here: 2014 counts as an item, while 2011 and 2012
  // only give health.
  switch (type) {
    case 2014:
    case 2015:
    case 2013:
    case 83:
    case 2022:
    case 2023:
    case 2024:
    case 2026:
    case 2045: return true;
    default: return false;
  }
}

}  // namespace

bool isZdoomMarker(std::int32_t type) { return inRanges(zdoomMarkers, type); }

// Kept apart from classifyThing so that starts can be recognised without any of the other tables.
// Types other than 1 to 4 and 11 give nullopt.
std::optional<ThingKind> findStartKind(std::int32_t type) {
  ThingKind kind;
  if (type >= 1 && type <= 4) {
    kind.role = ThingKind::Role::PlayerStart;
    kind.player = type;
    return kind;
  }
  if (type == 11) {
    kind.role = ThingKind::Role::DeathmatchStart;
    return kind;
  }
  return std::nullopt;
}

// The first match wins: starts, then markers, both returning at once, then the catalogue, then the
// types it lacks. The fields after that are derived from the counter and the type, so the counter
// has to be settled first. A type that matches nothing keeps the Unknown counter.
ThingKind classifyThing(std::int32_t type) {
  if (const auto start = findStartKind(type)) return *start;
  ThingKind kind;
  if (inRanges(gameMarkers, type) || inRanges(boomMarkers, type)) {
    kind.counter = PlayCounter::Engine;
    return kind;
  }
  if (inRanges(zdoomMarkers, type)) {
    kind.counter = PlayCounter::Engine;
    kind.zdoomThing = true;
    return kind;
  }
  std::int32_t looksLike = type;
  if (type >= 9050 && type <= 9061) {
    // 9053 has index 3 and looks like 3005, so it takes that monster's category and its 400 hit
    // points. The range test above keeps the index within the 12 entries.
    looksLike = stealthVisibleKinds[static_cast<std::size_t>(type - 9050)];
    kind.zdoomThing = true;
  }
  // The catalogue is asked about the visible kind, but the branches below test the type itself, as
  // they add types rather than disguises.
  if (const auto category = catalogueCategory(looksLike)) {
    kind.counter = counterOf(*category);
  } else if (type == 888) {
    kind.counter = PlayCounter::Monsters;
  } else if (type == 9037 || (type >= 9100 && type <= 9111)) {
    kind.counter = PlayCounter::Monsters;
    kind.zdoomThing = true;
  } else if (type == 5010) {
    kind.counter = PlayCounter::Weapons;
    kind.zdoomThing = true;
  } else if (type == 5050) {
    kind.counter = PlayCounter::Misc;
    kind.zdoomThing = true;
  }
  // Hit points are kept to monsters and bosses, so a type with health in the table but another
  // counter adds none.
  if (kind.counter == PlayCounter::Monsters || kind.counter == PlayCounter::Bosses)
    kind.hitPoints = spawnHealth(looksLike);
  kind.countsKill = countsKill(kind, looksLike);
  kind.countsItem = countsItem(type);
  kind.notInDeathmatch = kind.counter == PlayCounter::Keys;
  // This tests the type itself, not the visible kind: 9052 looks like 3003 but does not get the
  // flag.
  kind.bossDeath = type == 88 || type == 67 || type == 3003 || type == 68 || type == 7 || type == 16;
  // What a pickup gives is set whatever its counter; 83 gives both health and armor.
  switch (type) {
    case 2011: kind.health = 10; break;
    case 2012: kind.health = 25; break;
    case 2013: kind.health = 100; break;
    case 2014: kind.health = 1; break;
    case 83:
      kind.health = 200;
      kind.armor = 200;
      break;
    case 2015: kind.armor = 1; break;
    case 2018: kind.armor = 100; break;
    case 2019: kind.armor = 200; break;
    default: break;
  }
  return kind;
}

}  // namespace veldrun::maps
