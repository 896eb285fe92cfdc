// Counting spawned things per mode and skill.
#include "maps/PlayTally.h"

namespace veldrun::maps {

namespace {

// Skills 1 and 2 share a flag, as do 4 and 5.
unsigned skillsFromFlags(std::uint16_t flags) {
  // Flags 0x07 give 0x03 | 0x04 | 0x18 = 0x1F, all five skills; with none of the three bits the
  // thing spawns in no skill.
  unsigned skills = 0;
  if (flags & 0x01) skills |= 0x03;
  if (flags & 0x02) skills |= 0x04;
  if (flags & 0x04) skills |= 0x18;
  return skills;
}

std::size_t at(PlayCounter counter) { return static_cast<std::size_t>(counter); }

}  // namespace

SpawnedThing spawnFromDoomFlags(std::int32_t type, std::uint16_t flags) {
  // Doom's flags take modes away, so the thing begins with all of them.
  SpawnedThing thing{type, skillsFromFlags(flags), allModes, false};
  // Outside the check below because this bit holds even when 256 marks the others as junk.
  if (flags & 0x10) thing.modes &= ~modeBit(PlayMode::Single);
  if (!(flags & 0x100)) {  // with 256 set, Boom's and MBF's bits are junk
    if (flags & 0x20) thing.modes &= ~modeBit(PlayMode::Deathmatch);
    if (flags & 0x40) thing.modes &= ~modeBit(PlayMode::Coop);
    thing.friendly = (flags & 0x80) != 0;
  }
  return thing;
}

SpawnedThing spawnFromHexenFlags(std::int32_t type, std::uint16_t flags) {
  // Hexen's flags grant modes, so the thing begins with none: 0x0107 is every skill in single
  // player only, and 0x0007 spawns nowhere.
  SpawnedThing thing{type, skillsFromFlags(flags), 0, (flags & 0x2000) != 0};
  if (flags & 0x100) thing.modes |= modeBit(PlayMode::Single);
  if (flags & 0x200) thing.modes |= modeBit(PlayMode::Coop);
  if (flags & 0x400) thing.modes |= modeBit(PlayMode::Deathmatch);
  return thing;
}

void PlayTally::add(const SpawnedThing& thing) { add(thing, classifyThing(thing.type)); }

void PlayTally::add(const SpawnedThing& thing, const ThingKind& kind) {
  if (kind.role == ThingKind::Role::PlayerStart) {
    // Counted once, whatever the skills and modes. kind.player must be 1 to 4, as it indexes an
    // array of four.
    ++starts_.player[static_cast<std::size_t>(kind.player - 1)];
    return;
  }
  if (kind.role == ThingKind::Role::DeathmatchStart) {
    ++starts_.deathmatch;
    return;
  }
  const bool fighter = kind.counter == PlayCounter::Monsters || kind.counter == PlayCounter::Bosses;
  const bool friendly = thing.friendly || kind.friendly;
  // Only monsters and bosses move to Friends; any other friendly thing keeps its own counter.
  const PlayCounter counter = fighter && friendly ? PlayCounter::Friends : kind.counter;
  // MBF leaves friends out of the kill total, whatever they are.
  const bool kill = kind.countsKill && !friendly;
  for (std::size_t mode = 0; mode < playModeCount; ++mode) {
    if (!(thing.modes & (1u << mode))) continue;
    // Keys are never spawned in deathmatch.
    if (kind.notInDeathmatch && mode == static_cast<std::size_t>(PlayMode::Deathmatch)) continue;
    for (std::size_t skill = 0; skill < skillCount; ++skill) {
      // A thing is counted in each pair of mode and skill it spawns in: two modes and skills 0x18
      // make four cells.
      if (!(thing.skills & (1u << skill))) continue;
      SkillPlay& play = play_[mode][skill];
      ++play[at(counter)];
      // Friends add no hit points to the total the player has to fight through, but what they give
      // in health and armor still counts.
      if (counter != PlayCounter::Friends) play[at(PlayCounter::MonsterHp)] += kind.hitPoints;
      play[at(PlayCounter::Health)] += kind.health;
      play[at(PlayCounter::Armor)] += kind.armor;
      if (kill) ++play[at(PlayCounter::Kills)];
      if (kind.countsItem) ++play[at(PlayCounter::Items)];
    }
  }
}

}  // namespace veldrun::maps
