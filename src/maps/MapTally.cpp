// A map's facts from its records: play and starts, veldrun's columns, geometry, secrets, exit and compat.
#include "maps/MapTally.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "common/Cp437.h"
#include "maps/BossExits.h"

namespace veldrun::maps {

namespace {

// Turns a map's decoded records into its facts. The constructor picks rules from the map's format,
// and for UDMF setNamespace replaces them, so the namespace has to come before the things, lines
// and sectors it governs. Records add to counts and may leave two kinds of evidence: of the compat
// level, which only rises, and of an exit, judged by the rules in force at that moment. finish()
// moves the gathered facts out and works out modes, boss exits and the closing warnings, so it
// runs last and once.
bool boomLinedefSpecial(std::int64_t special) {
  return special == 78 || special == 85 || (special >= 142 && special <= 269);
}
constexpr std::int64_t firstGeneralizedLinedef = 12160;
constexpr std::int64_t lastGeneralizedLinedef = 32767;
constexpr std::uint16_t boomPassThrough = 512;
constexpr std::uint16_t mbf21HighFlagsJunk = 2048;
constexpr std::uint16_t mbf21BlockLandMonsters = 4096;
constexpr std::uint16_t mbf21BlockPlayers = 8192;
constexpr std::int64_t mbf21SectorBits[] = {4096, 8192};
constexpr std::int32_t doomBuilderCamera = 32000;

bool spawnsSomewhere(const SpawnedThing& thing) { return thing.skills != 0 && thing.modes != 0; }

}  // namespace

std::string mapDisplayName(const FoundMap& map) {
  if (!map.header) return "the level without a name";
  return cp437ToUtf8(map.name);
}

MapTally::MapTally(const FoundMap& map, const GameThings* things, const ThingRules* rules)
    : things_(things),
      fileRules_(rules),
      format_(map.format),
      displayName_(mapDisplayName(map)),
      rules_(rulesForFormat(map.format)) {
  facts_.format = map.format;
  facts_.glNodes = map.glNodes;
  if (map.header) mapName_ = map.name;
  if (!map.header) warn("things lump without a map header");
  if (map.format == MapFormat::Hexen) evidence(CompatLevel::Zdoom, "Hexen format");
  if (map.format == MapFormat::Doom64) {
    // Its records have layouts of their own: nothing of it is counted, nothing is evidence.
    evidence(CompatLevel::Doom64, "Doom 64 map lumps");
    // These rules also make finish() leave the exit undecided, where an empty list of evidence
    // would otherwise read as a map without an exit.
    rules_ = {MapRules::Specials::SecretKeyOnly, false};
    warn("Doom 64 map: not counted");
  }
  if (map.format == MapFormat::Udmf) {
    evidence(CompatLevel::Udmf, "TEXTMAP");
    // Until the namespace is read, the strictest guess: no known specials.
    rules_ = {MapRules::Specials::SecretKeyOnly, false};
    if (map.endmapMissing) warn("TEXTMAP without ENDMAP: the map runs to the end of the directory");
  }
}

void MapTally::setNamespace(std::string_view udmfNamespace) {
  facts_.udmfNamespace = std::string(udmfNamespace);
  // Replaces the constructor's guess for what follows; a line or sector tallied earlier has
  // already been judged by the guess and is not looked at again.
  rules_ = rulesForNamespace(udmfNamespace);
  const std::string named = "UDMF namespace " + std::string(udmfNamespace);
  if (isZdoomNamespace(udmfNamespace)) evidence(CompatLevel::Zdoom, named);
  if (equalsIgnoringAsciiCase(udmfNamespace, "dsda")) evidence(CompatLevel::Dsda, named);
  if (equalsIgnoringAsciiCase(udmfNamespace, "eternity")) evidence(CompatLevel::Eternity, named);
  // Eternity and dsda-doom read the editor numbers they share with ZDoom as their own.
  zdoomThingsOwn_ =
      equalsIgnoringAsciiCase(udmfNamespace, "eternity") || equalsIgnoringAsciiCase(udmfNamespace, "dsda");
}

void MapTally::evidence(CompatLevel level, const std::string& what) {
  // The text is the key: a thousand lines with special 271 give one entry, and only the first of
  // them gets past here.
  if (!seen_.insert(what).second) return;
  // Relies on CompatLevel's enumerators standing in rising order. Evidence of a lower level than
  // the one reached is still listed but changes nothing here.
  facts_.compat.level = std::max(facts_.compat.level, level);
  facts_.compat.evidence.push_back(what + " in " + displayName_);
}

void MapTally::thingEvidence(std::int32_t type, const ThingKind& kind) {
  if (type == doomBuilderCamera) return;  // an editor's marker: every port ignores it
  if (kind.zdoomThing && !zdoomThingsOwn_) evidence(CompatLevel::Zdoom, "thing " + std::to_string(type));
  // A number only the mod's actors give needs a port that reads them.
  if (kind.definedBy)
    evidence(CompatLevel::Zdoom,
             std::string(mods::actorLanguageName(*kind.definedBy)) + " thing " + std::to_string(type));
  if (!rules_.boomFamily) return;
  if (type == 5001 || type == 5002) evidence(CompatLevel::Boom, "thing " + std::to_string(type));
  if (type == 888) evidence(CompatLevel::Mbf, "thing 888");
}

const ThingKind& MapTally::kindOf(std::int32_t type) {
  // A type's kind is the same in every map: the cache outlives the map, one for each thread
  // (the maps of many small WADs each hold the same few types).
  struct CachedKind {
    // Tells an unused slot from one that holds type 0, which would otherwise match the default and
    // return an empty kind.
    bool filled = false;
    std::int32_t type = 0;
    ThingKind kind;
  };
  thread_local std::array<CachedKind, 256> kinds{};
  // One slot for each remainder: types 1 and 257 both land in slot 1 and evict each other, and -1
  // wraps to slot 255. The reference returned is good only until another type takes the slot on
  // this thread, so use it before the next lookup.
  CachedKind& cached = kinds[static_cast<std::uint32_t>(type) % kinds.size()];
  if (!cached.filled || cached.type != type) cached = {true, type, classifyThing(type)};
  return cached.kind;
}

const ThingKind& MapTally::fileKindOf(std::int32_t type) {
  const auto found = patchedKinds_.find(type);
  if (found != patchedKinds_.end()) return found->second;
  ThingKind kind;
  // The order decides who wins: an actor's kind first, then the table of a game other than DOOM,
  // and only then DOOM's things, patched where the file has a table. For another game things_ is
  // therefore not consulted.
  if (const ThingKind* actor = fileRules_ ? fileRules_->actorKind(type) : nullptr)
    kind = *actor;
  else if (fileRules_ && fileRules_->game() != ThingGame::Doom)
    kind = classifyGameThing(fileRules_->game(), type);
  else
    kind = things_ ? classifyThing(type, *things_) : classifyThing(type);
  // A std::map does not move its entries when it grows, so this reference stays valid as long as
  // the tally, unlike the one from kindOf.
  return patchedKinds_.emplace(type, kind).first->second;
}

void MapTally::exitEvidence(std::string what) {
  // Searched in order instead of kept in a set, so that the evidence comes out in the order it was
  // found.
  if (std::find(exitEvidence_.begin(), exitEvidence_.end(), what) == exitEvidence_.end())
    exitEvidence_.push_back(std::move(what));
}

void MapTally::tallyThing(const SpawnedThing& thing, std::int64_t special) {
  // The thread's shared cache serves only maps whose file changes no kinds. A patched kind stored
  // there would leak into the next map read on the same thread.
  const bool plain = !things_ && (!fileRules_ || fileRules_->plainDoom());
  const ThingKind& kind = plain ? kindOf(thing.type) : fileKindOf(thing.type);
  // Comes before the spawn check because PlayTally counts start spots whatever their flags; other
  // things with no skill or no mode add nothing there.
  play_.add(thing, kind);
  // A thing that spawns in no skill or no mode is never looked up by any engine.
  if (!spawnsSomewhere(thing)) return;
  thingEvidence(thing.type, kind);
  if (kind.bossDeath || special != 0) endingThing(thing, special);
}

// Called only for a thing that spawns.
void MapTally::endingThing(const SpawnedThing& thing, std::int64_t special) {
  // DOOM's boss deaths: Heretic's and Hexen's numbers are other things.
  const bool doomGame = !fileRules_ || fileRules_->game() == ThingGame::Doom;
  if (doomGame && isBossDeathType(thing.type)) spawnedBosses_.insert(thing.type);
  // Counted one by one, not just noted as a type, because finish() compares the number with that
  // of the sealed brains.
  if (doomGame && thing.type == 88) ++spawnedBrains_;
  // Hexen's things run their special when they die or are picked up.
  if (special != 0 && rules_.specials == MapRules::Specials::Hexen && linedefExits(rules_, special))
    exitEvidence("thing special " + std::to_string(special));
}

void MapTally::scriptSpecial(std::int64_t special) {
  if (rules_.specials == MapRules::Specials::Hexen && linedefExits(rules_, special))
    exitEvidence("script special " + std::to_string(special));
}

void MapTally::doomThing(std::int16_t type, std::uint16_t flags) {
  // The columns take the raw flags and count the record even when it spawns nowhere.
  columns_.add(ThingRecord{type, flags});
  const SpawnedThing spawned = spawnFromDoomFlags(type, flags);
  tallyThing(spawned);
  // With 256 set the three bits are junk, as in spawnFromDoomFlags: flags 0x27 give evidence of
  // bit 32, flags 0x127 give none.
  if (spawnsSomewhere(spawned) && !(flags & 0x100)) {
    if (flags & 0x20) evidence(CompatLevel::Boom, "thing flag 32");
    if (flags & 0x40) evidence(CompatLevel::Boom, "thing flag 64");
    if (flags & 0x80) evidence(CompatLevel::Mbf, "thing flag 128");
  }
}

void MapTally::hexenThing(std::int16_t type, std::uint16_t flags, std::int64_t special) {
  tallyThing(spawnFromHexenFlags(type, flags), special);
}

void MapTally::spawnedThing(const SpawnedThing& thing, std::int64_t special) { tallyThing(thing, special); }

void MapTally::linedefOfNote(std::int64_t special, std::optional<std::uint16_t> doomFlags) {
  // Stands before the Boom check, since Hexen and UDMF lines can end a map too.
  if (linedefExits(rules_, special)) exitEvidence("linedef special " + std::to_string(special));
  if (!rules_.boomFamily) return;
  if (boomLinedefSpecial(special)) evidence(CompatLevel::Boom, "linedef special " + std::to_string(special));
  // Both ends belong to the range. The text leaves the number out, so all these specials together
  // make one entry.
  if (special >= firstGeneralizedLinedef && special <= lastGeneralizedLinedef)
    evidence(CompatLevel::Boom, "generalized linedef special");
  if (special == 271 || special == 272) evidence(CompatLevel::Mbf, "linedef special " + std::to_string(special));
  if (special >= 1024 && special <= 1026) evidence(CompatLevel::Mbf21, "linedef special " + std::to_string(special));
  if (!doomFlags) return;
  if (*doomFlags & boomPassThrough) evidence(CompatLevel::Boom, "linedef flag 512");
  // Bit 2048 voids only the two flags above it: 4096 alone is evidence, 6144 (4096 + 2048) is not.
  // The pass-through flag was tested before and holds either way.
  if (!(*doomFlags & mbf21HighFlagsJunk)) {
    if (*doomFlags & mbf21BlockLandMonsters) evidence(CompatLevel::Mbf21, "linedef flag 4096");
    if (*doomFlags & mbf21BlockPlayers) evidence(CompatLevel::Mbf21, "linedef flag 8192");
  }
}

void MapTally::sectorOfNote(std::int64_t special, bool secretKey) {
  // A sector that is secret both by its key and by its special counts once.
  if (secretKey || sectorIsSecret(rules_, special)) ++facts_.secrets;
  if (sectorExits(rules_, special)) exitEvidence("sector special " + std::to_string(special));
  if (!rules_.boomFamily) return;
  // The tests overlap: 4128 (4096 + 32) is a generalized special and also carries the MBF21 bit
  // 4096, so it leaves both pieces of evidence.
  if (special >= 32) evidence(CompatLevel::Boom, "generalized sector special");
  for (const std::int64_t bit : mbf21SectorBits)
    if (special & bit) evidence(CompatLevel::Mbf21, "sector special bit " + std::to_string(bit));
}

void MapTally::readFailed(const MapLump& lump) {
  // The first failure is kept; later ones are dropped.
  if (!facts_.readFailure) facts_.readFailure = ReadFailure{lumpNameBytes(lump.entry), lump.index};
}

MapFacts MapTally::finish() {
  // facts_ is moved from here on, so nothing may be tallied afterwards.
  MapFacts facts = std::move(facts_);
  facts.play = play_.play();
  facts.starts = play_.starts();
  const Starts& starts = facts.starts;
  // veldrun's columns are DOOM's: a map of another game has none.
  if (format_ == MapFormat::Doom && (!fileRules_ || fileRules_->game() == ThingGame::Doom)) {
    facts.things = columns_.finish();
    facts.modes = facts.things->playModes;  // exactly veldrun's
  } else {
    if (starts.player[0] > 0) facts.modes |= SinglePlayer;
    // Cooperative needs all four player starts; three are not enough.
    if (std::all_of(starts.player.begin(), starts.player.end(), [](std::uint64_t n) { return n > 0; }))
      facts.modes |= Cooperative;
    if (starts.deathmatch >= 4) facts.modes |= Deathmatch;
  }
  if (rules_.specials != MapRules::Specials::SecretKeyOnly) {
    // The brain is dropped as a boss only when every spawning one is sealed: with two spawned and
    // one sealed, type 88 stays and may still end the map. bossBrainsSealed must have been called
    // by now.
    if (spawnedBrains_ > 0 && sealedBrains_ >= spawnedBrains_) spawnedBosses_.erase(88);
    // Runs before the list is moved out below, and needs the boss actions set. Going through
    // exitEvidence keeps duplicates out.
    for (std::string& boss : bossExitEvidence(mapName_, spawnedBosses_, bossActions_)) exitEvidence(std::move(boss));
    facts.exitEvidence = std::move(exitEvidence_);
    facts.exit = !facts.exitEvidence.empty();
  }
  if (format_ == MapFormat::Doom64) return facts;  // its things are not read: no start or exit to miss

  if (starts.player[0] == 0) facts.warnings.push_back("no player 1 start");
  // No deathmatch start at all is not warned about: 1 to 3 are too few, 4 to 10 pass, 11 is too
  // many.
  if (starts.deathmatch >= 1 && starts.deathmatch <= 3) facts.warnings.push_back("fewer than 4 deathmatch starts");
  if (starts.deathmatch > 10) facts.warnings.push_back("more than 10 deathmatch starts");
  // Compared with false on purpose: under rules that know no specials the exit was never assigned,
  // and an unknown exit is no missing one.
  if (facts.exit == false) facts.warnings.push_back("no exit");
  return facts;
}

}  // namespace veldrun::maps
