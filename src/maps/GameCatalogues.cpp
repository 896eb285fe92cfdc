// The thing tables of Heretic and Hexen, from the mobjinfo tables of the games' released
// source (Raven Software, as Chocolate Doom carries them in src/heretic/info.c and
// src/hexen/info.c): each editor number's spawn health and its MF_COUNTKILL and MF_COUNTITEM
// flags as the games define them. The counter is ours: monsters are the things with
// MF_COUNTKILL (bosses those with MF2_BOSS, and Heretic's Iron Lich, the boss of E1M8),
// pickups by what they give, markers without a sprite of their own are engine, the rest
// misc. health and armor are what a pickup gives when taken or used; Hexen's armor depends
// on the player's class and is left out. Where the table holds a number twice, the first row
// is the one the spawner finds (Hexen's 9 is a rock, 41 a mushroom).
#include "maps/GameCatalogues.h"

#include <algorithm>
#include <array>

#include "level/ThingCatalogue.h"

namespace veldrun::maps {

namespace {

using C = PlayCounter;

constexpr CatalogueThing monster(std::int32_t type, std::uint32_t hitPoints) {
  return {type, C::Monsters, hitPoints, 0, 0, true, false};
}
constexpr CatalogueThing boss(std::int32_t type, std::uint32_t hitPoints) {
  return {type, C::Bosses, hitPoints, 0, 0, true, false};
}
constexpr CatalogueThing thing(std::int32_t type, PlayCounter counter) {
  return {type, counter, 0, 0, 0, false, false};
}
// A pickup that the intermission counts as an item.
constexpr CatalogueThing counted(std::int32_t type, PlayCounter counter, std::uint32_t health = 0) {
  return {type, counter, 0, health, 0, false, true};
}
constexpr CatalogueThing healing(std::int32_t type, std::uint32_t health) {
  return {type, C::Bonus, 0, health, 0, false, false};
}
constexpr CatalogueThing shield(std::int32_t type, std::uint32_t armor) {
  return {type, C::Bonus, 0, 0, armor, false, false};
}

// clang-format off
constexpr std::array hereticTable = {
    monster(5, 80),               // fire gargoyle
    boss(6, 700),                 // iron lich
    boss(7, 2000),                // D'Sparil
    counted(8, C::Ammo),          // bag of holding
    boss(9, 3000),                // maulotaur
    thing(10, C::Ammo), thing(12, C::Ammo), thing(13, C::Ammo),  // wand crystals, geode, mace spheres
    thing(14, C::Engine),         // teleport destination
    monster(15, 180),             // disciple of D'Sparil
    thing(16, C::Ammo),           // pile of mace spheres
    thing(17, C::Misc),           // hanging skulls
    thing(18, C::Ammo), thing(19, C::Ammo), thing(20, C::Ammo), thing(21, C::Ammo),  // arrows, quiver, runes
    thing(22, C::Ammo), thing(23, C::Ammo),  // flame orbs
    thing(24, C::Misc), thing(25, C::Misc), thing(26, C::Misc),  // hanging skulls
    thing(27, C::Misc), thing(28, C::Misc), thing(29, C::Misc),  // serpent torch, chandelier, small pillar
    counted(30, C::Bonus),        // morph ovum
    shield(31, 200),              // enchanted shield
    counted(32, C::Bonus, 100),   // mystic urn
    counted(33, C::Bonus), counted(34, C::Bonus), counted(35, C::Bonus), counted(36, C::Bonus),  // torch, time bomb, map scroll, chaos device
    thing(37, C::Misc), thing(38, C::Misc), thing(39, C::Misc), thing(40, C::Misc),  // stalagmites, stalactites
    thing(41, C::Engine), thing(42, C::Engine),  // waterfall and wind sounds
    thing(43, C::Engine),         // pod generator
    thing(44, C::Misc),           // barrel
    monster(45, 100), monster(46, 100),  // nitrogolem, its ghost
    thing(47, C::Misc), thing(48, C::Misc), thing(49, C::Misc), thing(50, C::Misc), thing(51, C::Misc),
    thing(52, C::Engine),         // teleglitter generator
    thing(53, C::Weapons),        // dragon claw
    thing(54, C::Ammo), thing(55, C::Ammo),  // claw orbs
    thing(56, C::Engine),         // D'Sparil's teleport spot
    monster(64, 200), monster(65, 200),  // undead warrior, its ghost
    monster(66, 40),              // gargoyle
    monster(68, 80), monster(69, 80),  // golem, its ghost
    monster(70, 220),             // weredragon
    thing(73, C::Keys),           // green key
    thing(74, C::Engine),         // teleglitter generator
    counted(75, C::Bonus),        // shadowsphere
    thing(76, C::Misc),           // fire brazier
    thing(79, C::Keys), thing(80, C::Keys),  // blue and yellow keys
    healing(81, 10),              // crystal vial
    counted(82, C::Bonus, 25),    // quartz flask
    counted(83, C::Bonus), counted(84, C::Bonus),  // wings of wrath, ring of invincibility
    shield(85, 100),              // silver shield
    counted(86, C::Bonus),        // tome of power
    thing(87, C::Misc),           // volcano
    monster(90, 150),             // sabreclaw
    monster(92, 280),             // ophidian
    thing(94, C::Misc), thing(95, C::Misc), thing(96, C::Misc),  // key gizmos
    thing(2001, C::Weapons), thing(2002, C::Weapons), thing(2003, C::Weapons),  // crossbow, firemace, phoenix rod
    thing(2004, C::Weapons), thing(2005, C::Weapons),  // hellstaff, gauntlets
    thing(2035, C::Misc),         // pod
};

constexpr std::array hexenTable = {
    thing(5, C::Misc), thing(6, C::Misc), thing(7, C::Misc), thing(9, C::Misc),  // winged statue, rocks
    thing(10, C::Weapons),        // serpent staff
    thing(12, C::Weapons), thing(13, C::Weapons),  // quietus pieces
    thing(15, C::Misc),           // rock
    thing(16, C::Weapons),        // quietus piece
    thing(17, C::Misc),           // chandelier
    thing(18, C::Weapons), thing(19, C::Weapons), thing(20, C::Weapons),  // wraithverge pieces
    thing(21, C::Weapons), thing(22, C::Weapons), thing(23, C::Weapons),  // bloodscourge pieces
    thing(24, C::Misc), thing(25, C::Misc), thing(26, C::Misc), thing(27, C::Misc), thing(28, C::Misc),
    thing(29, C::Misc),           // trees and stumps
    thing(30, C::Bonus),          // porkalator
    monster(31, 250),             // chaos serpent
    healing(32, 100),             // mystic urn
    thing(33, C::Bonus),          // torch
    monster(34, 150),             // reiver
    thing(36, C::Bonus),          // chaos device
    thing(37, C::Misc), thing(38, C::Misc), thing(39, C::Misc), thing(40, C::Misc), thing(41, C::Misc),
    thing(42, C::Misc), thing(44, C::Misc), thing(45, C::Misc), thing(46, C::Misc), thing(47, C::Misc),
    thing(48, C::Misc), thing(49, C::Misc), thing(50, C::Misc), thing(51, C::Misc), thing(52, C::Misc),
    thing(53, C::Weapons),        // frost shards
    thing(54, C::Misc), thing(55, C::Misc), thing(56, C::Misc), thing(57, C::Misc), thing(58, C::Misc),
    thing(59, C::Misc), thing(60, C::Misc), thing(61, C::Misc), thing(62, C::Misc), thing(63, C::Misc),
    thing(64, C::Misc), thing(65, C::Misc), thing(66, C::Misc), thing(67, C::Misc), thing(68, C::Misc),
    thing(69, C::Misc), thing(71, C::Misc), thing(72, C::Misc), thing(73, C::Misc), thing(74, C::Misc),
    thing(76, C::Misc), thing(77, C::Misc), thing(78, C::Misc), thing(79, C::Misc), thing(80, C::Misc),
    healing(81, 10),              // crystal vial
    healing(82, 25),              // quartz flask
    thing(83, C::Bonus), thing(84, C::Bonus), thing(86, C::Bonus),  // wings, icon of the defender, dark servant
    thing(87, C::Misc), thing(88, C::Misc), thing(89, C::Misc), thing(90, C::Misc), thing(91, C::Misc),
    thing(92, C::Misc), thing(93, C::Misc), thing(94, C::Misc), thing(95, C::Misc), thing(96, C::Misc),
    thing(97, C::Misc), thing(98, C::Misc), thing(99, C::Misc), thing(100, C::Misc), thing(101, C::Misc),
    thing(102, C::Misc), thing(103, C::Misc), thing(104, C::Misc), thing(105, C::Misc), thing(106, C::Misc),
    monster(107, 200),            // centaur
    thing(108, C::Misc), thing(109, C::Misc), thing(110, C::Misc), thing(111, C::Misc),
    thing(113, C::Engine),        // leaf spawner
    monster(114, 130),            // dark bishop
    monster(115, 250),            // slaughtaur
    thing(116, C::Misc), thing(117, C::Misc),  // twined torches
    thing(118, C::Engine),        // invisible bridge
    thing(119, C::Misc),          // candle
    monster(120, 90), monster(121, 90),  // stalker leader, stalker
    thing(122, C::Ammo),          // blue mana
    thing(123, C::Weapons),       // hammer of retribution
    thing(124, C::Ammo),          // green mana
    thing(140, C::Misc),          // teleport smoke
    boss(254, 640),               // death wyvern
    thing(1410, C::Engine),       // wind sound
    thing(3000, C::Engine), thing(3001, C::Engine), thing(3002, C::Engine),  // polyobject spots
    thing(8000, C::Bonus),        // flechette
    thing(8002, C::Bonus), thing(8003, C::Bonus),  // boots of speed, krater of might
    thing(8004, C::Ammo),         // combined mana
    thing(8005, C::Bonus), thing(8006, C::Bonus), thing(8007, C::Bonus), thing(8008, C::Bonus),  // armor pieces
    thing(8009, C::Weapons), thing(8010, C::Weapons),  // firestorm, timon's axe
    monster(8020, 120),           // wendigo
    thing(8030, C::Keys), thing(8031, C::Keys), thing(8032, C::Keys), thing(8033, C::Keys), thing(8034, C::Keys),
    thing(8035, C::Keys), thing(8036, C::Keys), thing(8037, C::Keys), thing(8038, C::Keys), thing(8039, C::Keys),
    thing(8040, C::Weapons),      // arc of death
    thing(8041, C::Bonus),        // dragonskin bracers
    thing(8042, C::Misc), thing(8043, C::Misc), thing(8044, C::Misc), thing(8045, C::Misc), thing(8046, C::Misc),
    thing(8047, C::Misc), thing(8048, C::Misc), thing(8049, C::Misc), thing(8050, C::Misc), thing(8051, C::Misc),
    thing(8052, C::Misc), thing(8060, C::Misc), thing(8061, C::Misc), thing(8062, C::Misc), thing(8063, C::Misc),
    thing(8064, C::Misc), thing(8065, C::Misc), thing(8066, C::Misc), thing(8067, C::Misc), thing(8068, C::Misc),
    thing(8069, C::Misc), thing(8070, C::Misc), thing(8071, C::Misc), thing(8072, C::Misc), thing(8073, C::Misc),
    thing(8074, C::Misc), thing(8075, C::Misc), thing(8076, C::Misc), thing(8077, C::Misc),
    monster(8080, 250),           // brown chaos serpent
    thing(8100, C::Misc), thing(8101, C::Misc), thing(8102, C::Misc), thing(8103, C::Misc), thing(8104, C::Misc),
    thing(8200, C::Keys),         // castle key
    thing(8500, C::Misc), thing(8501, C::Misc), thing(8502, C::Misc), thing(8503, C::Misc), thing(8504, C::Misc),
    thing(8505, C::Misc), thing(8506, C::Misc), thing(8507, C::Misc), thing(8508, C::Misc), thing(8509, C::Misc),
    thing(9001, C::Engine),       // map spot
    thing(9002, C::Keys), thing(9003, C::Keys), thing(9004, C::Keys), thing(9005, C::Keys), thing(9006, C::Keys),
    thing(9007, C::Keys), thing(9008, C::Keys), thing(9009, C::Keys), thing(9010, C::Keys),  // puzzle items
    thing(9011, C::Misc), thing(9012, C::Misc),  // statue without its skull, gem pedestal
    thing(9013, C::Engine),       // map spot with gravity
    thing(9014, C::Keys), thing(9015, C::Keys), thing(9016, C::Keys), thing(9017, C::Keys), thing(9018, C::Keys),
    thing(9019, C::Keys), thing(9020, C::Keys), thing(9021, C::Keys),  // puzzle items
    thing(10000, C::Engine),      // fog spawner
    thing(10001, C::Misc), thing(10002, C::Misc), thing(10003, C::Misc),  // fog patches
    monster(10011, 150),          // buried reiver
    monster(10030, 175),          // ettin
    thing(10040, C::Bonus),       // banishment device
    monster(10060, 80),           // afrit
    boss(10080, 5000),            // heresiarch
    thing(10090, C::Misc), thing(10091, C::Misc),  // thrust spikes
    monster(10100, 800), monster(10101, 800), monster(10102, 800),  // Zedek, Traductus, Menelkir
    thing(10110, C::Bonus), thing(10120, C::Bonus),  // disc of repulsion, mystic ambit incant
    boss(10200, 5000),            // Korax
    thing(10225, C::Engine),      // bat spawner
    thing(10500, C::Misc), thing(10501, C::Misc), thing(10502, C::Misc), thing(10503, C::Misc),  // flames
};
// clang-format on

// What the spawners take before their tables: Heretic's 1200-1299 ambient sounds, Hexen's
// 1400-1409 sound sequences and 9100-9103 player starts 5 to 8.
bool gameEngineRange(ThingGame game, std::int32_t type) {
  if (game == ThingGame::Heretic) return type >= 1200 && type <= 1299;
  if (game == ThingGame::Hexen) return (type >= 1400 && type <= 1409) || (type >= 9100 && type <= 9103);
  return false;
}

const CatalogueThing* findGameThing(ThingGame game, std::int32_t type) {
  const std::span<const CatalogueThing> table = game == ThingGame::Heretic ? hereticThings() : hexenThings();
  const auto found = std::lower_bound(table.begin(), table.end(), type,
                                      [](const CatalogueThing& row, std::int32_t t) { return row.type < t; });
  return found != table.end() && found->type == type ? &*found : nullptr;
}

bool isStart(std::int32_t type) { return (type >= 1 && type <= 4) || type == 11; }

}  // namespace

std::span<const CatalogueThing> hereticThings() { return hereticTable; }
std::span<const CatalogueThing> hexenThings() { return hexenTable; }

bool gameDefinesThing(ThingGame game, std::int32_t type) {
  if (isStart(type)) return true;
  if (game == ThingGame::Doom) {
    if (type < -32768 || type > 32767) return false;
    return findThingCategory(static_cast<std::int16_t>(type)).has_value();
  }
  return gameEngineRange(game, type) || findGameThing(game, type) != nullptr;
}

ThingKind classifyGameThing(ThingGame game, std::int32_t type) {
  if (game == ThingGame::Doom) return classifyThing(type);
  if (const auto start = findStartKind(type)) return *start;
  ThingKind kind;
  if (gameEngineRange(game, type)) {
    kind.counter = PlayCounter::Engine;
    return kind;
  }
  if (const CatalogueThing* row = findGameThing(game, type)) {
    kind.counter = row->counter;
    kind.hitPoints = row->hitPoints;
    kind.health = row->health;
    kind.armor = row->armor;
    kind.countsKill = row->countKill;
    kind.countsItem = row->countItem;
    return kind;
  }
  if (isZdoomMarker(type)) {
    kind.counter = PlayCounter::Engine;
    kind.zdoomThing = true;
  }
  return kind;
}

}  // namespace veldrun::maps
