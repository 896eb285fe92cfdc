// Resolving a mod's actors into thing kinds.
#include "maps/ActorKinds.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "common/AsciiCase.h"

namespace veldrun::maps {

namespace {

// GZDoom's names of DOOM's things (its mapinfo/doomitems.txt), as the parent chains name them.
struct DoomClass {
  std::string_view name;
  // The number the thing has in a map, passed to classifyThing to learn what it is.
  std::int32_t number;
};
// clang-format off
constexpr DoomClass doomClasses[] = {
    {"BlueCard", 5}, {"YellowCard", 6}, {"SpiderMastermind", 7}, {"Backpack", 8}, {"ShotgunGuy", 9},
    {"GibbedMarine", 10}, {"GibbedMarineExtra", 12}, {"RedCard", 13}, {"DeadMarine", 15}, {"Cyberdemon", 16},
    {"CellPack", 17}, {"DeadZombieMan", 18}, {"DeadShotgunGuy", 19}, {"DeadDoomImp", 20}, {"DeadDemon", 21},
    {"DeadCacodemon", 22}, {"DeadLostSoul", 23}, {"Gibs", 24}, {"DeadStick", 25}, {"LiveStick", 26},
    {"HeadOnAStick", 27}, {"HeadsOnAStick", 28}, {"HeadCandles", 29}, {"TallGreenColumn", 30},
    {"ShortGreenColumn", 31}, {"TallRedColumn", 32}, {"ShortRedColumn", 33}, {"Candlestick", 34},
    {"Candelabra", 35}, {"HeartColumn", 36}, {"SkullColumn", 37}, {"RedSkull", 38}, {"YellowSkull", 39},
    {"BlueSkull", 40}, {"EvilEye", 41}, {"FloatingSkull", 42}, {"TorchTree", 43}, {"BlueTorch", 44},
    {"GreenTorch", 45}, {"RedTorch", 46}, {"Stalagtite", 47}, {"TechPillar", 48}, {"BloodyTwitch", 49},
    {"Meat2", 50}, {"Meat3", 51}, {"Meat4", 52}, {"Meat5", 53}, {"BigTree", 54}, {"ShortBlueTorch", 55},
    {"ShortGreenTorch", 56}, {"ShortRedTorch", 57}, {"Spectre", 58}, {"NonsolidMeat2", 59},
    {"NonsolidMeat4", 60}, {"NonsolidMeat3", 61}, {"NonsolidMeat5", 62}, {"NonsolidTwitch", 63},
    {"Archvile", 64}, {"ChaingunGuy", 65}, {"Revenant", 66}, {"Fatso", 67}, {"Arachnotron", 68},
    {"HellKnight", 69}, {"BurningBarrel", 70}, {"PainElemental", 71}, {"CommanderKeen", 72},
    {"HangNoGuts", 73}, {"HangBNoBrain", 74}, {"HangTLookingDown", 75}, {"HangTSkull", 76},
    {"HangTLookingUp", 77}, {"HangTNoBrain", 78}, {"ColonGibs", 79}, {"SmallBloodPool", 80},
    {"BrainStem", 81}, {"SuperShotgun", 82}, {"Megasphere", 83}, {"WolfensteinSS", 84}, {"TechLamp", 85},
    {"TechLamp2", 86}, {"BossTarget", 87}, {"BossBrain", 88}, {"BossEye", 89}, {"Shotgun", 2001},
    {"Chaingun", 2002}, {"RocketLauncher", 2003}, {"PlasmaRifle", 2004}, {"Chainsaw", 2005}, {"BFG9000", 2006},
    {"Clip", 2007}, {"Shell", 2008}, {"RocketAmmo", 2010}, {"Stimpack", 2011}, {"Medikit", 2012},
    {"Soulsphere", 2013}, {"HealthBonus", 2014}, {"ArmorBonus", 2015}, {"GreenArmor", 2018},
    {"BlueArmor", 2019}, {"InvulnerabilitySphere", 2022}, {"Berserk", 2023}, {"BlurSphere", 2024},
    {"RadSuit", 2025}, {"Allmap", 2026}, {"Column", 2028}, {"ExplosiveBarrel", 2035}, {"Infrared", 2045},
    {"RocketBox", 2046}, {"Cell", 2047}, {"ClipBox", 2048}, {"ShellBox", 2049}, {"DoomImp", 3001},
    {"Demon", 3002}, {"BaronOfHell", 3003}, {"Zombieman", 3004}, {"Cacodemon", 3005}, {"LostSoul", 3006},
    {"Pistol", 5010}, {"Stalagmite", 5050}, {"StealthArachnotron", 9050}, {"StealthArchvile", 9051},
    {"StealthBaron", 9052}, {"StealthCacodemon", 9053}, {"StealthChaingunGuy", 9054}, {"StealthDemon", 9055},
    {"StealthHellKnight", 9056}, {"StealthDoomImp", 9057}, {"StealthFatso", 9058}, {"StealthRevenant", 9059},
    {"StealthShotgunGuy", 9060}, {"StealthZombieMan", 9061}, {"ScriptedMarine", 9100},
};

// The engine's base classes a mod's actors inherit from, by what they are.
struct BaseClass {
  std::string_view name;
  PlayCounter counter;
};
// Searched only for a name that is neither defined by the mod, nor one of DOOM's classes, nor
// RandomSpawner. The names are distinct without regard to case, so at most one entry matches.
constexpr BaseClass baseClasses[] = {
    {"Actor", PlayCounter::Misc}, {"SwitchableDecoration", PlayCounter::Misc},
    {"SwitchingDecoration", PlayCounter::Misc},
    {"Inventory", PlayCounter::Bonus}, {"CustomInventory", PlayCounter::Bonus}, {"PowerupGiver", PlayCounter::Bonus},
    {"Health", PlayCounter::Bonus}, {"HealthPickup", PlayCounter::Bonus}, {"BasicArmorPickup", PlayCounter::Bonus},
    {"BasicArmorBonus", PlayCounter::Bonus}, {"Armor", PlayCounter::Bonus}, {"MapRevealer", PlayCounter::Bonus},
    {"Weapon", PlayCounter::Weapons}, {"DoomWeapon", PlayCounter::Weapons}, {"WeaponPiece", PlayCounter::Weapons},
    {"Ammo", PlayCounter::Ammo}, {"BackpackItem", PlayCounter::Ammo},
    {"Key", PlayCounter::Keys}, {"DoomKey", PlayCounter::Keys}, {"PuzzleItem", PlayCounter::Keys},
    {"MapSpot", PlayCounter::Engine}, {"MapSpotGravity", PlayCounter::Engine}, {"PatrolPoint", PlayCounter::Engine},
    {"PatrolSpecial", PlayCounter::Engine}, {"SecretTrigger", PlayCounter::Engine},
    {"AmbientSound", PlayCounter::Engine}, {"AmbientSoundNoGravity", PlayCounter::Engine},
    {"SoundSequence", PlayCounter::Engine}, {"SoundSequenceSlot", PlayCounter::Engine},
    {"SoundEnvironment", PlayCounter::Engine}, {"SpecialSpot", PlayCounter::Engine},
    {"InterpolationPoint", PlayCounter::Engine}, {"InterpolationSpecial", PlayCounter::Engine},
    {"TeleportDest", PlayCounter::Engine}, {"TeleportDest2", PlayCounter::Engine},
    {"TeleportDest3", PlayCounter::Engine}, {"SkyViewpoint", PlayCounter::Engine},
    {"SkyPicker", PlayCounter::Engine}, {"StackPoint", PlayCounter::Engine}, {"SectorAction", PlayCounter::Engine},
    {"PointLight", PlayCounter::Engine}, {"DynamicLight", PlayCounter::Engine}, {"SpotLight", PlayCounter::Engine},
    {"PointLightPulse", PlayCounter::Engine}, {"PointLightFlicker", PlayCounter::Engine},
    {"SectorFlagSetter", PlayCounter::Engine}, {"FadeSetter", PlayCounter::Engine},
    {"HateTarget", PlayCounter::Engine},
};
// clang-format on

constexpr std::int64_t defaultHealth = 1000;  // an actor that sets no Health and inherits none

// Decides who has hit points, and lets a monster and a boss pass as the same kind when one
// replaces the other.
bool isFighter(PlayCounter counter) { return counter == PlayCounter::Monsters || counter == PlayCounter::Bosses; }

// What an actor hands down to its children. Health is kept beside kind.hitPoints because the
// latter is set to 0 for a mod's actor that does not fight: if such a parent sets Health 60 and
// its child becomes a monster, the child still gets 60.
struct Resolved {
  ThingKind kind;
  std::int64_t health = defaultHealth;
  bool isMonster = false;
  bool spawner = false;  // a RandomSpawner: what it spawns is its first DropItem
};

// Health is signed and wider than the result: -5 becomes 0, and 5000000000 becomes 4294967295.
std::uint32_t hitPointsOf(std::int64_t health) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(health, 0, UINT32_MAX));
}

// Works out what a class is by following its parents up to a class built into the engine. resolve
// is the way in; it remembers results and guards against loops, resolveOnce applies one actor's
// own settings to what it inherits, and builtin ends the chain. Names are compared without regard
// to ASCII case throughout.
class Resolver {
 public:
  explicit Resolver(const mods::ActorFindings& findings) {
    // When a name is defined twice, the later definition takes the place of the earlier. The map
    // holds pointers into findings.actors, so the findings must outlive the resolver and stay
    // unchanged meanwhile.
    for (const mods::ActorDefinition& actor : findings.actors) defined_[asciiLowerCased(actor.name)] = &actor;
  }

  const mods::ActorDefinition* definition(std::string_view name) const {
    const auto found = defined_.find(asciiLowerCased(name));
    return found == defined_.end() ? nullptr : found->second;
  }

  // Returns a copy, which resolveOnce can change for a child without touching the remembered
  // result of the parent.
  Resolved resolve(std::string_view name) {
    const std::string key = asciiLowerCased(name);
    if (const auto done = memo_.find(key); done != memo_.end()) return done->second;
    // The insert fails when the same name is already being resolved further up the call chain.
    // With A inheriting from B and B from A, resolving A asks for B, which asks for A again and
    // gets a default result, so the recursion ends.
    if (!inProgress_.insert(key).second) return {};  // a parent chain that loops knows nothing
    Resolved resolved = resolveOnce(name);
    // Taken out once done, so that the set holds only the names on the current chain; the memo
    // answers for this name from now on.
    inProgress_.erase(key);
    memo_.emplace(key, resolved);
    return resolved;
  }

 private:
  Resolved builtin(std::string_view name) {
    Resolved resolved;
    // DOOM's own classes come first and bring the full kind that classifyThing gives their number.
    if (const auto number = doomClassNumber(name)) {
      resolved.kind = classifyThing(*number);
      resolved.isMonster = isFighter(resolved.kind.counter);
      // A thing that is no fighter keeps the default health, which a child that is made a monster
      // then inherits.
      if (resolved.isMonster) resolved.health = resolved.kind.hitPoints;
      return resolved;
    }
    if (equalsIgnoringAsciiCase(name, "RandomSpawner")) {
      // The counter is left open: what the spawner counts as depends on the drop item, which
      // resolveOnce looks at in the actor that inherits from it.
      resolved.spawner = true;
      return resolved;
    }
    for (const BaseClass& base : baseClasses)
      if (equalsIgnoringAsciiCase(base.name, name)) resolved.kind.counter = base.counter;
    return resolved;  // counter Unknown for a class not known here
  }

  // Begins with a copy of what the parent is and overwrites only what this actor sets. The order
  // matters: inheritance, then the drop item, then the flags, then the counter, and the hit points
  // last, since they depend on the counter.
  Resolved resolveOnce(std::string_view name) {
    const mods::ActorDefinition* actor = definition(name);
    // A definition in the mod takes precedence over a built-in class of the same name.
    if (!actor) return builtin(name);
    Resolved resolved = actor->parent.empty() ? builtin("Actor") : resolve(actor->parent);
    // The drop item's result replaces the whole inherited one, the spawner mark included; this
    // actor's own settings still apply on top. A spawner that names no drop keeps the mark, so a
    // child that names one is resolved through it.
    if (resolved.spawner && !actor->firstDropItem.empty()) resolved = resolve(actor->firstDropItem);
    ThingKind& kind = resolved.kind;
    // These three describe the actor itself, so what the parent's kind or the drop item's kind
    // brought along is overwritten.
    kind.role = ThingKind::Role::Counted;
    kind.zdoomThing = false;
    kind.definedBy = actor->language;
    if (actor->health) resolved.health = *actor->health;
    // Sets two properties at once, so it comes before the single flags below: an actor with
    // monster set and countKill false ends as a monster that does not count as a kill.
    if (actor->monster) {
      resolved.isMonster = true;
      kind.countsKill = true;
    }
    if (actor->isMonster) resolved.isMonster = *actor->isMonster;
    if (actor->countKill) kind.countsKill = *actor->countKill;
    if (actor->countItem) kind.countsItem = *actor->countItem;
    if (actor->friendly) kind.friendly = *actor->friendly;
    if (resolved.isMonster) {
      // Without a boss setting of its own, a child of a boss stays a boss; an explicit false makes
      // it an ordinary monster.
      const bool boss = actor->boss.value_or(kind.counter == PlayCounter::Bosses);
      kind.counter = boss ? PlayCounter::Bosses : PlayCounter::Monsters;
    }
    // Only the kind's figure is zeroed for an actor that does not fight; resolved.health keeps the
    // value for its children.
    kind.hitPoints = isFighter(kind.counter) ? hitPointsOf(resolved.health) : 0;
    return resolved;
  }

  // By lower-cased name; the actors belong to the findings.
  std::map<std::string, const mods::ActorDefinition*> defined_;
  // Finished results by lower-cased name, so a parent shared by many actors is worked out once.
  std::map<std::string, Resolved> memo_;
  std::set<std::string> inProgress_;
};

// What spawns where the game would spawn `replaced`: the replacement's health and flags,
// in the replaced thing's counter unless the two are of different kinds.
ThingKind replacedBy(const ThingKind& replaced, ThingKind replacement) {
  // Two fighters are of the same kind even if one is a monster and the other a boss; other things
  // only if their counters are equal. Ammo for ammo is the same kind, ammo for a weapon or for a
  // monster is not.
  const bool sameKind = isFighter(replaced.counter) == isFighter(replacement.counter) &&
                        (isFighter(replaced.counter) || replaced.counter == replacement.counter);
  // A boss that replaces an ordinary monster is therefore counted among the monsters, while a
  // weapon that replaces ammo counts as a weapon. A replacement nothing is known about takes the
  // replaced thing's counter.
  if (replacement.counter == PlayCounter::Unknown || (sameKind && replaced.counter != PlayCounter::Unknown)) {
    // Has to come before the counter is overwritten, as it tests that counter. An unknown
    // replacement has no hit points of its own to offer, so the replaced thing's stand.
    if (replacement.counter == PlayCounter::Unknown) replacement.hitPoints = replaced.hitPoints;
    replacement.counter = replaced.counter;
  }
  // Both belong to the number in the map, not to what spawns there, so they stay those of the
  // replaced thing.
  replacement.definedBy = replaced.definedBy;
  replacement.zdoomThing = replaced.zdoomThing;
  return replacement;
}

}  // namespace

// Serves the resolver, where a parent chain reaches a DOOM class, and the last pass of
// actorThingKinds, which needs the number of a replaced class.
std::optional<std::int32_t> doomClassNumber(std::string_view className) {
  for (const DoomClass& doomClass : doomClasses)
    if (equalsIgnoringAsciiCase(doomClass.name, className)) return doomClass.number;
  return std::nullopt;
}

// Works in three steps: collect which class each number stands for, collect which class replaces
// which, then resolve each number to the kind of what finally spawns. A last pass, for DOOM only,
// adds the game's own numbers whose class the mod replaces without giving the number itself.
std::unordered_map<std::int32_t, ThingKind> actorThingKinds(const mods::ActorFindings& findings, ThingGame game) {
  Resolver resolver(findings);
  // The numbers the file gives, each to a class by name.
  std::map<std::int32_t, std::string> numbered;
  // If two actors claim the same number, the later one in the findings gets it.
  for (const mods::ActorDefinition& actor : findings.actors)
    if (actor.editorNumber) numbered[*actor.editorNumber] = actor.name;
  // Applied after the actors' own numbers, so these entries win over them. An entry without an
  // actor takes the number away: if an actor claimed 30 and an entry for 30 names none, 30 is no
  // longer in the map.
  for (const mods::EditorNumber& entry : findings.editorNumbers) {
    if (entry.actor.empty())
      numbered.erase(entry.number);
    else
      numbered[entry.number] = entry.actor;
  }
  // Which class spawns in place of which, the later definition winning; chains followed.
  std::map<std::string, std::string> replacements;
  // The key is lower-cased for the lookups; the value keeps the name as the mod spells it.
  for (const mods::ActorDefinition& actor : findings.actors)
    if (!actor.replaces.empty()) replacements[asciiLowerCased(actor.replaces)] = actor.name;
  const auto finalClass = [&](std::string name) {
    // The limit ends a loop of replacements: with A replaced by B and B by A, the walk stops after
    // 16 steps. Longer chains are followed no further than that.
    for (int step = 0; step < 16; ++step) {
      const auto next = replacements.find(asciiLowerCased(name));
      // An actor that replaces its own name would otherwise use up all the steps without moving.
      if (next == replacements.end() || equalsIgnoringAsciiCase(next->second, name)) break;
      name = next->second;
    }
    return name;
  };

  std::unordered_map<std::int32_t, ThingKind> kinds;
  for (const auto& [number, name] : numbered) {
    // First the kind of the class the number names, before any replacement; it supplies the
    // counter and the origin that replacedBy keeps.
    ThingKind kind = resolver.resolve(name).kind;
    // Only a number that neither the game nor the engine's own classes give is a thing the
    // mod alone defines (a DECORATE that renumbers DOOM's 30 leaves a column for the others).
    if (!resolver.definition(name) || gameDefinesThing(game, number)) kind.definedBy.reset();
    const std::string spawned = finalClass(name);
    // The reset of definedBy above carries over to a replacement too, since replacedBy copies it
    // from the kind passed first.
    kinds[number] = equalsIgnoringAsciiCase(spawned, name) ? kind : replacedBy(kind, resolver.resolve(spawned).kind);
  }
  // doomClassNumber knows DOOM's classes alone, so its numbers would mean nothing in another game.
  if (game == ThingGame::Doom) {
    for (const auto& [replaced, replacement] : replacements) {
      const auto number = doomClassNumber(replaced);
      // A replaced class that is not one of DOOM's has no number to enter here, and a number in
      // the map above already has its answer. An actor that replaces DoomImp and gives no number
      // is entered under 3001.
      if (!number || numbered.contains(*number)) continue;
      // The chain is followed from the replaced class to its end, so if X replaces DoomImp and Y
      // replaces X, 3001 gets the kind of Y.
      kinds[*number] = replacedBy(classifyThing(*number), resolver.resolve(finalClass(replaced)).kind);
    }
  }
  return kinds;
}

}  // namespace veldrun::maps
