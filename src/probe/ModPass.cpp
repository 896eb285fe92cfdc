// The whole-mod facts of a file and their members in the record.
#include "probe/ModPass.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "maps/ActorKinds.h"
#include "mods/Complvl.h"
#include "mods/LumpsOfNote.h"
#include "probe/FileCompat.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

// Collects what a file's lumps, archive members and levels tell about the whole file, and writes
// it as the file-wide members of its record. The add calls feed the survey and note in firstIndex_
// where each lump of note first stands. readActors and mapContext then prepare what the analysis
// of a map needs, and addLevel brings back each level's name, compatibility level and evidence.
// The writers at the end work everything out anew from that state, so they give the full answer
// only after the last addLevel.
void ModPass::noteIndex(std::uint64_t index, std::optional<std::size_t> lumpOfNote) {
  // Only the lumps of note give evidence of their own.
  if (!lumpOfNote) return;
  const std::string name(mods::lumpsOfNote[*lumpOfNote]);
  // try_emplace keeps the first index: with the same lump at 5 and 90, 5 stays. The key is the
  // spelling of the lumpsOfNote table, which facts and fileCompat look up by the first word of an
  // evidence text.
  firstIndex_.try_emplace(name, index);
}

void ModPass::addLump(std::uint64_t index, std::string_view name, const std::optional<std::string_view>& text) {
  noteIndex(index, text ? survey_.addLump(name, *text) : survey_.addLump(name));
}

void ModPass::addArchiveMember(std::uint64_t index, std::string_view path,
                               const std::optional<std::string_view>& text) {
  noteIndex(index, text ? survey_.addArchiveMember(path, *text) : survey_.addArchiveMember(path));
}

void ModPass::readActors(const mods::IncludeReader& include) {
  const mods::ActorFindings actors = survey_.actors(include);
  for (const std::string& warning : actors.warnings) warnings_.push_back(warning);
  maps::ThingGame game = maps::ThingGame::Doom;
  // No level name is known yet, so this guess has to do without them. No guess, or a game other
  // than Heretic and Hexen, leaves the Doom rules.
  if (const auto guess = survey_.gameBeforeLevels()) {
    if (*guess == mods::Game::Heretic) game = maps::ThingGame::Heretic;
    if (*guess == mods::Game::Hexen) game = maps::ThingGame::Hexen;
  }
  thingRules_ = maps::ThingRules(game, maps::actorThingKinds(actors, game));
}

void ModPass::offerReleaseText(const std::string& source, std::string_view text) {
  // The first text that readReadme accepts wins; one it turns down leaves the place free for the
  // next offer.
  if (releaseText_) return;
  if (std::optional<mods::Readme> readme = mods::readReadme(text))
    releaseText_ = ReleaseText{source, std::move(*readme)};
}

void ModPass::addLevel(const std::optional<std::string>& name, std::uint64_t index, const maps::Compat& compat) {
  if (name) levelNames_.push_back(*name);
  levelsCompat_ = std::max(levelsCompat_, compat.level);
  // The level is kept per map, so that fileCompat can name the first one that needs the file's
  // highest level.
  levelNeeds_.push_back({index, name ? lumpNameUtf8(*name) : "the level without a name", compat.level});
  for (const std::string& text : compat.evidence) levelEvidence_.push_back({index, text});
}

maps::FileContext ModPass::mapContext(std::string_view mapName) {
  // The flag is apart from things_ because an empty things_ may also mean that no DEHACKED block
  // was found. The table is made once: blocks added after the first call would not get into it.
  if (!thingsMade_) {
    thingsMade_ = true;
    const auto& blocks = survey_.dehackedThings();
    if (!blocks.empty()) {
      std::vector<maps::ThingPatch> patches;
      patches.reserve(blocks.size());
      for (const mods::DehackedThing& block : blocks)
        patches.push_back({block.number, block.editorNumber, block.hitPoints, block.bits});
      things_.emplace(patches);
    }
  }
  maps::FileContext context;
  // Both pointers lend members of this pass, so a context must not outlive it. Null stands for the
  // unchanged table or the plain Doom rules.
  context.things = things_ ? &*things_ : nullptr;
  context.rules = thingRules_.plainDoom() ? nullptr : &thingRules_;
  const auto& bossActions = survey_.bossActions();
  if (const auto found = bossActions.find(asciiUpperCased(mapName)); found != bossActions.end()) {
    std::vector<maps::BossAction> actions;
    for (const mods::UmapinfoBossAction& action : found->second)
      actions.push_back({mods::bossActionEditorNumber(action.thingType), action.special});
    context.bossActions = std::move(actions);
  }
  return context;
}

namespace {

void writeCount(RecordWriter& writer, std::string_view key, std::uint64_t value) {
  writer.key(key);
  writer.unsignedInteger(value);
}

}  // namespace

namespace {

bool isTexturesLumpEvidence(const mods::CompatEvidence& evidence) { return evidence.text == "TEXTURES lump"; }

}  // namespace

mods::ModFacts ModPass::facts() const {
  mods::ModFacts facts = survey_.facts(levelNames_);
  // With the resources checked, a TEXTURES lump no map needs is an extra: the maps that need
  // it say so in their own evidence.
  if (texturesByUse_ && std::erase_if(facts.compat, isTexturesLumpEvidence) > 0) {
    // Taken out of compat, the lump no longer raises the level that ownCompatLevel and fileCompat
    // derive from it.
    facts.extras.emplace_back("TEXTURES lump");
    // An extra is placed by its first word: "TEXTURES lump" is looked up as TEXTURES. A word
    // without an index counts as 0 and sorts to the front.
    const auto firstOf = [&](const std::string& extra) {
      const auto found = firstIndex_.find(extra.substr(0, extra.find(' ')));
      return found == firstIndex_.end() ? std::uint64_t{0} : found->second;
    };
    std::stable_sort(facts.extras.begin(), facts.extras.end(),
                     [&](const std::string& a, const std::string& b) { return firstOf(a) < firstOf(b); });
  }
  return facts;
}

// checkTexturesByUse has to be called before this, or a TEXTURES lump still counts towards the
// level.
CompatLevel ModPass::ownCompatLevel() const { return mods::highestCompatLevel(facts().compat); }

void ModPass::writeFileMembers(RecordWriter& writer) const {
  const mods::ModFacts facts = this->facts();
  {
    const ObjectScope namespaces(writer, "namespaces");
    writeCount(writer, "sprites", facts.namespaces.sprites);
    writeCount(writer, "flats", facts.namespaces.flats);
    writeCount(writer, "patches", facts.namespaces.patches);
    writeCount(writer, "textures", facts.namespaces.textures);
    writeCount(writer, "hires", facts.namespaces.hires);
  }
  {
    const ArrayScope lumps(writer, "lumps_of_note");
    for (const std::string& name : facts.lumpsOfNote) writer.string(name);
  }

  writeCompanions(writer, companions_);
  writeReadme(writer, releaseText_);

  {
    const ObjectScope iwad(writer, "iwad");
    writer.key("guess");
    if (facts.iwad.guess)
      writer.string(mods::gameName(*facts.iwad.guess));
    else
      writer.null();
    // Declared after iwad and so destroyed before it, which closes the array inside its object.
    const ArrayScope evidence(writer, "evidence");
    for (const std::string& text : facts.iwad.evidence) writer.string(textUtf8(text));
  }

  // Only the compat half is used here; writeWarnings calls fileCompat again for the COMPLVL
  // warning.
  writeFileCompat(writer, fileCompat(facts).compat);
}

ModPass::CompatFindings ModPass::fileCompat(const mods::ModFacts& facts) const {
  // The file's own evidence goes where its lump is in the directory: at the first lump of its name.
  std::vector<Evidence> evidence = levelEvidence_;
  for (const mods::CompatEvidence& own : facts.compat) {
    const std::string lump = own.text.substr(0, own.text.find(' '));
    const auto found = firstIndex_.find(lump);
    evidence.push_back({found == firstIndex_.end() ? 0 : found->second, own.text});
  }
  // Levels' evidence was copied in first, so at an equal index the stable sort keeps it ahead of
  // the file's own.
  std::stable_sort(evidence.begin(), evidence.end(),
                   [](const Evidence& a, const Evidence& b) { return a.index < b.index; });
  CompatFindings findings;
  FileCompat& compat = findings.compat;
  // Of equal texts the earliest in directory order stays.
  for (Evidence& item : evidence)
    if (std::find(compat.evidence.begin(), compat.evidence.end(), item.text) == compat.evidence.end())
      compat.evidence.push_back(std::move(item.text));
  compat.level = std::max(levelsCompat_, mods::highestCompatLevel(facts.compat));
  compat.extras = facts.extras;
  // DECORATE and ZSCRIPT are evidence once a map spawns a thing they alone define.
  std::erase_if(compat.extras, [&](const std::string& extra) {
    // "DECORATE lump" becomes "DECORATE thing ", and the extra goes once a piece of evidence
    // starts with that.
    const std::string thing = extra.substr(0, extra.find(' ')) + " thing ";
    return (thing == "DECORATE thing " || thing == "ZSCRIPT thing ") &&
           std::any_of(compat.evidence.begin(), compat.evidence.end(),
                       [&](const std::string& seen) { return seen.starts_with(thing); });
  });
  compat.declared = facts.declared;
  // A declared level takes precedence over the one found, even when it is lower.
  compat.complevel = mods::portComplevel(facts.declared.value_or(compat.level), facts.iwad.guess, facts.gameinfoIwad);
  // A Boom-family port loads a limit-removing map at any complevel: only the rules it plays
  // by can need more than the declaration.
  const auto rules = [](CompatLevel level) {
    return level == CompatLevel::LimitRemoving ? CompatLevel::Vanilla : level;
  };
  // With Vanilla declared, a LimitRemoving file gives no warning, as it ranks as Vanilla here; a
  // file that needs more than that does.
  if (compat.declared && rules(compat.level) > *compat.declared) {
    // The first map, or lump, in directory order that needs the most.
    std::optional<std::pair<std::uint64_t, std::string>> first;
    for (const LevelNeed& need : levelNeeds_)
      if (need.level == compat.level) {
        first = {need.index, need.name};
        break;
      }
    for (const mods::CompatEvidence& own : facts.compat) {
      const std::string lump = own.text.substr(0, own.text.find(' '));
      const auto found = firstIndex_.find(lump);
      const std::uint64_t index = found == firstIndex_.end() ? 0 : found->second;
      // A lump takes the map's place only at a strictly lower index: with the map at 40, a lump at
      // 12 is named and one at 40 is not.
      if (own.level == compat.level && (!first || index < first->first)) first = {index, lump};
    }
    findings.declaredTooLow = "COMPLVL says " + std::string(compatLevelName(*compat.declared)) + ", but " +
                              (first ? first->second : std::string("the file")) + " needs " +
                              std::string(compatLevelName(compat.level));
  }
  return findings;
}

void ModPass::writeWarnings(RecordWriter& writer) const {
  const ArrayScope list(writer, "warnings");
  const mods::ModFacts facts = this->facts();
  for (const std::string& warning : facts.warnings) writer.string(withoutControls(textUtf8(warning)));
  if (const auto tooLow = fileCompat(facts).declaredTooLow) writer.string(withoutControls(*tooLow));
  // Writing the levels can still add to warnings_, so this member has to be written after them.
  for (const std::string& warning : warnings_) writer.string(withoutControls(textUtf8(warning)));
  if (releaseText_) {
    const std::optional<std::string> guess =
        facts.iwad.guess ? std::optional<std::string>(mods::gameName(*facts.iwad.guess)) : std::nullopt;
    // The text is held against the guess and the names of the levels, which are complete only once
    // the levels pass is over.
    for (const std::string& warning : releaseTextWarnings(*releaseText_, guess, levelNames_))
      writer.string(withoutControls(warning));
  }
}

}  // namespace veldrun::probe
