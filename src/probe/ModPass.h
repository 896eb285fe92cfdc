// The whole-mod facts of one file: gathered by a first pass over its directory (or its
// archive's members) before the levels are written, so every level gets its title, and
// finished with what the levels pass adds (names for the IWAD guess, compat evidence).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/AsciiCase.h"
#include "common/CompatLevel.h"
#include "maps/GameThings.h"
#include "maps/MapAnalysis.h"
#include "maps/MapFacts.h"
#include "maps/ThingRules.h"
#include "mods/ModSurvey.h"
#include "probe/FileCompat.h"
#include "probe/RecordWriter.h"
#include "probe/ReleaseMembers.h"
#include "wad/WadFormat.h"

namespace veldrun::probe {

// The most of a title lump's text that is read; a larger lump is a warning and not read.
inline constexpr std::uint64_t titleLumpBound = 4u << 20;

class ModPass {
 public:
  // Whether the pass wants the text of a lump of this name (DEHACKED, UMAPINFO, ...).
  static bool wantsText(std::string_view lumpName) { return mods::ModSurvey::readsText(lumpName); }

  static bool isOrdinaryLump(std::uint64_t packedName) { return mods::ModSurvey::isOrdinaryLump(packedName); }
  // A directory entry that isOrdinaryLump, in its place among the others.
  void addOrdinaryLump() { survey_.addOrdinaryLump(); }
  // Every directory entry, in directory order, with its text when it was read.
  void addLump(std::uint64_t index, std::string_view name, const std::optional<std::string_view>& text);
  // Every PK3 member, in the central directory's order, with its text when it was read.
  void addArchiveMember(std::uint64_t index, std::string_view path, const std::optional<std::string_view>& text);
  // How a MAPINFO or ZMAPINFO `include` finds the text it names; set before the lumps are added.
  void setIncludeReader(mods::IncludeReader reader) { survey_.setIncludeReader(std::move(reader)); }
  // After the last lump of a WAD that an archive embeds.
  void endEmbeddedDirectory() { survey_.endDirectory(); }
  // A file or member read with this one (a companion patch or text), as the record names it.
  void addCompanion(std::string shown) { companions_.push_back(std::move(shown)); }
  // A text that may be the release's text file: the first in the template is kept.
  void offerReleaseText(const std::string& source, std::string_view text);
  bool hasReleaseText() const { return releaseText_.has_value(); }
  // A lump between A_START and A_END: an ACS library that a map's BEHAVIOR may load.
  void addAcsLibrary(std::string_view name, const DirectoryEntry& entry) {
    acsLibraries_.insert_or_assign(asciiUpperCased(name), entry);
  }
  // The library of that (upper-cased) name, the last one in the directory.
  const DirectoryEntry* acsLibrary(std::string_view name) const {
    const auto found = acsLibraries_.find(name);
    return found == acsLibraries_.end() ? nullptr : &found->second;
  }
  // A warning of the file, in the order met.
  void addWarning(std::string warning) { warnings_.push_back(std::move(warning)); }

  // What the maps' analysis needs of the whole file: the thing table after its DEHACKED.
  // Asked once the file's lumps have all been added.
  maps::FileContext mapContext(std::string_view mapName);

  // The level's title by precedence; the name compares without regard to case.
  std::optional<mods::ChosenTitle> title(std::string_view levelName) const { return survey_.title(levelName); }

  // Once the mod pass is over and before the levels: the things only one game defines (when
  // no GAMEINFO names the IWAD), then the actors, whose #include reads through include.
  bool gameinfoNamesIwad() const { return survey_.gameinfoNamesIwad(); }
  void setOneGameThings(const mods::OneGameThings& things) { survey_.setOneGameThings(things); }
  void readActors(const mods::IncludeReader& include);
  // The file's game and actors, as readActors left them, for counting its maps.
  const maps::ThingRules& thingRules() const { return thingRules_; }

  // A level as the levels pass wrote it, in directory order: its name (for the IWAD guess),
  // where it begins, and its compatibility level with its evidence.
  void addLevel(const std::optional<std::string>& name, std::uint64_t index, const maps::Compat& compat);

  // The IWAD guess from these level names and the file's GAMEINFO, before the levels pass.
  std::optional<mods::Game> iwadGuess(std::span<const std::string> levelNames) const {
    return survey_.facts(levelNames).iwad.guess;
  }
  // With the resources checked, a TEXTURES lump is evidence only where a map needs it.
  void checkTexturesByUse() { texturesByUse_ = true; }
  // The level the file's own lumps need, before its maps.
  CompatLevel ownCompatLevel() const;
  // The level of the whole file, once the levels pass is over, from ownCompatLevel's.
  CompatLevel fileCompatLevel(CompatLevel own) const { return std::max(levelsCompat_, own); }

  // namespaces, lumps_of_note, companions, readme, iwad and compat.
  void writeFileMembers(RecordWriter& writer) const;
  // The warnings member: the title parsers' warnings, then the pass's own.
  void writeWarnings(RecordWriter& writer) const;

 private:
  struct Evidence {
    std::uint64_t index;
    std::string text;
  };
  void noteIndex(std::uint64_t index, std::optional<std::size_t> lumpOfNote);
  // The file's compat, and the warning when it needs more than its COMPLVL declares.
  struct CompatFindings {
    FileCompat compat;
    std::optional<std::string> declaredTooLow;
  };
  CompatFindings fileCompat(const mods::ModFacts& facts) const;
  // The survey's facts, with TEXTURES an extra where the resources say no map needs it.
  mods::ModFacts facts() const;

  mods::ModSurvey survey_;
  maps::ThingRules thingRules_;
  std::map<std::string, DirectoryEntry, std::less<>> acsLibraries_;
  bool thingsMade_ = false;
  std::optional<maps::GameThings> things_;  // only when a DEHACKED changes the table
  std::vector<std::string> levelNames_;
  CompatLevel levelsCompat_ = CompatLevel::Vanilla;
  std::vector<Evidence> levelEvidence_;
  struct LevelNeed {
    std::uint64_t index;
    std::string name;  // the map's name for messages
    CompatLevel level;
  };
  std::vector<LevelNeed> levelNeeds_;                             // in directory order
  std::map<std::string, std::uint64_t, std::less<>> firstIndex_;  // per upper-cased lump name
  std::vector<std::string> warnings_;
  std::vector<std::string> companions_;
  std::optional<ReleaseText> releaseText_;
  bool texturesByUse_ = false;
};

}  // namespace veldrun::probe
