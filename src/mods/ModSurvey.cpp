// The whole-mod survey over a file's lumps.
#include "mods/ModSurvey.h"

#include <algorithm>
#include <array>

#include "common/PackedName.h"
#include "mods/Complvl.h"
#include "mods/Dehacked.h"
#include "mods/Gameinfo.h"
#include "mods/LanguageStrings.h"
#include "mods/LumpText.h"
#include "mods/MapinfoTitles.h"
#include "mods/Umapinfo.h"

namespace veldrun::mods {

// Collects what a file's lumps say about the whole mod while the caller feeds them in, one at a
// time and in directory order. The caller asks readsText whether a lump's text is wanted; with or
// without text, the name-only addLump records the lump, and the overload with text then hands the
// text to the reader for that kind. Results gather in the members, where a later lump often
// replaces an earlier one, so the order of calls matters. facts and actors are for the end, once
// all lumps are in, and leave that state unchanged.
bool ModSurvey::readsText(std::string_view name) {
  static constexpr std::array<std::string_view, 9> read = {"DEHACKED", "COMPLVL",  "UMAPINFO", "MAPINFO", "ZMAPINFO",
                                                           "GAMEINFO", "LANGUAGE", "DECORATE", "ZSCRIPT"};
  // Each is a lump of note: asked of every lump, the one lookup rejects the rest.
  const auto note = findLumpOfNote(name);
  return note && std::find(read.begin(), read.end(), lumpsOfNote[*note]) != read.end();
}

// The XOR turns an underscore byte into zero, so one test finds an underscore anywhere in the
// name. That is wider than the marker rule: a plain lump with an underscore also gives false and
// goes through addLump, which counts it all the same.
bool ModSurvey::isOrdinaryLump(std::uint64_t packedName) {
  // Every marker ends in _START or _END.
  return !hasZeroByte(packedName ^ ('_' * everyByte), packedNameLength(packedName)) && !findLumpOfNote(packedName);
}

void ModSurvey::addEvidence(CompatEvidence evidence) {
  if (std::find(evidence_.begin(), evidence_.end(), evidence) == evidence_.end())
    evidence_.push_back(std::move(evidence));
}

void ModSurvey::addWarnings(std::string_view lump, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) warnings_.push_back(std::string(lump) + " " + warning);
}

std::optional<std::size_t> ModSurvey::addLump(std::string_view name) {
  // Done for every name, of note or not, because a marker changes which namespaces the following
  // lumps count in.
  namespaces_.addLump(name);
  // Every lump that shows a level is a lump of note.
  const auto note = findLumpOfNote(name);
  if (note) {
    held_.set(*note);
    if (auto evidence = lumpCompatEvidence(name)) addEvidence(std::move(*evidence));
    if (auto extra = lumpExtra(name); extra && std::find(extras_.begin(), extras_.end(), *extra) == extras_.end())
      extras_.push_back(std::move(*extra));
  }
  return note;
}

std::optional<std::size_t> ModSurvey::addLump(std::string_view name, std::string_view text) {
  // Records the name, the held bit and the evidence first, so a lump whose text no branch below
  // reads is still counted.
  const auto note = addLump(name);
  const std::string lump = asciiUpperCased(name);
  if (lump == "UMAPINFO") {
    const TitleFindings found = readUmapinfo(text);
    mergeLaterTitles(titles_.umapinfo, found.maps);
    // Replaces a map's whole block: actions from an earlier UMAPINFO for the same map are dropped,
    // not joined.
    for (auto& [map, actions] : readUmapinfoBossActions(text)) bossActions_.insert_or_assign(map, std::move(actions));
    addWarnings(lump, found.warnings);
  } else if (lump == "ZMAPINFO" || lump == "MAPINFO") {
    // An empty include_ tests false, and the reader without it then follows no include.
    const TitleFindings found = include_ ? readMapinfoTitles(text, include_) : readMapinfoTitles(text);
    mergeLaterTitles(lump == "ZMAPINFO" ? titles_.zmapinfo : titles_.mapinfo, found.maps);
    addWarnings(lump, found.warnings);
    // Its warnings stay in editorNumbers_ and come out through actors, not through facts.
    readDoomEdNums(lump, text, editorNumbers_);
  } else if (lump == "DEHACKED") {
    DehackedFindings found = readDehacked(text);
    mergeLaterTitles(titles_.dehacked, found.titles);
    if (titles_.dehackedStrings.empty())
      titles_.dehackedStrings = std::move(found.strings);  // most files have one DEHACKED
    else
      for (auto& [key, value] : found.strings) titles_.dehackedStrings.insert_or_assign(key, std::move(value));
    // A DEHACKED without a version leaves the earlier one standing.
    if (found.doomVersion) dehackedVersion_ = found.doomVersion;
    dehackedThings_.insert(dehackedThings_.end(), found.things.begin(), found.things.end());
    // An absent version compares unequal. The evidence stays even if a later DEHACKED changes
    // dehackedVersion_.
    if (found.doomVersion == mbf21DoomVersion)
      addEvidence({CompatLevel::Mbf21, "DEHACKED Doom version " + std::to_string(mbf21DoomVersion)});
    addWarnings(lump, found.warnings);
  } else if (lump == "COMPLVL") {
    // Only the last COMPLVL is read, as the ports read it: a declaration, not evidence.
    const ComplvlFindings found = readComplvl(text);
    // Assigned even when empty, so a last COMPLVL without a usable level clears an earlier one.
    declared_ = found.level;
    addWarnings(lump, found.warnings);
  } else if (lump == "DECORATE" || lump == "ZSCRIPT") {
    // Read once the whole file is known: an #include may name a lump further on.
    actorLumps_.push_back(
        {lump == "DECORATE" ? ActorLanguage::Decorate : ActorLanguage::Zscript, lump, std::string(text)});
  } else if (lump == "LANGUAGE") {
    addWarnings(lump, readLanguage(text, titles_.language));
  } else if (lump == "GAMEINFO") {
    // Only the last GAMEINFO is read.
    const GameinfoFindings found = readGameinfo(text);
    // As with COMPLVL, a last GAMEINFO that names no IWAD clears the earlier name.
    gameinfoIwad_ = found.iwad;
    addWarnings(lump, found.warnings);
  }
  return note;
}

std::optional<std::size_t> ModSurvey::addArchiveMember(std::string_view path) {
  namespaces_.addArchiveMember(path);
  if (const auto lump = rootMemberLumpName(path)) return addLump(*lump);
  return std::nullopt;
}

std::optional<std::size_t> ModSurvey::addArchiveMember(std::string_view path, std::string_view text) {
  // The full path is needed here for its folder; only a root member goes on to be read as a lump.
  namespaces_.addArchiveMember(path);
  if (const auto lump = rootMemberLumpName(path)) return addLump(*lump, text);
  return std::nullopt;
}

std::optional<ChosenTitle> ModSurvey::title(std::string_view mapName) const { return chooseTitle(titles_, mapName); }

ModFacts ModSurvey::facts(std::span<const std::string> levelNames) const {
  ModFacts facts;
  facts.namespaces = namespaces_.counts();
  // Walks the table rather than the directory, which gives the fixed order that ModFacts promises.
  for (std::size_t i = 0; i < lumpsOfNote.size(); ++i)
    if (held_.test(i)) facts.lumpsOfNote.emplace_back(lumpsOfNote[i]);
  facts.iwad = guessIwad(gameinfoIwad_, levelNames, oneGameThings_);
  facts.compat = evidence_;
  facts.extras = extras_;
  facts.declared = declared_;
  facts.gameinfoIwad = gameinfoIwad_;
  facts.dehackedVersion = dehackedVersion_;
  facts.warnings = warnings_;
  return facts;
}

}  // namespace veldrun::mods

namespace veldrun::mods {

ActorFindings ModSurvey::actors(const IncludeReader& include) const {
  ActorFindings findings;
  for (const ActorLump& lump : actorLumps_) {
    if (lump.language == ActorLanguage::Decorate)
      readDecorate(lump.name, lump.text, include, findings);
    else
      readZscript(lump.name, lump.text, include, findings);
  }
  findings.editorNumbers = editorNumbers_.editorNumbers;
  // Placed after the warnings of the actor lumps, whatever the directory order was.
  findings.warnings.insert(findings.warnings.end(), editorNumbers_.warnings.begin(), editorNumbers_.warnings.end());
  return findings;
}

}  // namespace veldrun::mods
