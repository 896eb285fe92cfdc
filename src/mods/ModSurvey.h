// Gathers the whole-mod facts of one file from its lump names and the text of the lumps
// that tell them: namespaces, lumps of note, IWAD guess, the file's own compatibility
// evidence and the map titles.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mods/ActorDefinitions.h"
#include "mods/CompatEvidence.h"
#include "mods/DehackedThings.h"
#include "mods/IwadGuess.h"
#include "mods/LumpsOfNote.h"
#include "mods/MapinfoTitles.h"
#include "mods/Namespaces.h"
#include "mods/TitlePrecedence.h"
#include "mods/UmapinfoBossActions.h"

namespace veldrun::mods {

struct ModFacts {
  NamespaceCounts namespaces;
  std::vector<std::string> lumpsOfNote;  // the ones held, in the order of lumpsOfNote
  IwadGuess iwad;
  // The file's own evidence, in directory order, each string once: "DEHACKED Doom version
  // 2021", "SWITCHES lump", "DECORATE lump".
  std::vector<CompatEvidence> compat;
  // "ZMAPINFO lump": the lumps only some ports read, each once, in directory order.
  std::vector<std::string> extras;
  std::optional<CompatLevel> declared;          // the last COMPLVL's value, when it is one of the four
  std::optional<std::string> gameinfoIwad;      // the last GAMEINFO's IWAD, as written
  std::optional<std::int64_t> dehackedVersion;  // the last DEHACKED's "Doom version"
  // "UMAPINFO line 3: ...", "COMPLVL value 'x' is none of ..."; at most 20 per lump, then
  // "UMAPINFO 7 more warnings left out".
  std::vector<std::string> warnings;
};

class ModSurvey {
 public:
  // Whether the survey wants the lump's text: DEHACKED, COMPLVL, UMAPINFO, MAPINFO,
  // ZMAPINFO, GAMEINFO, LANGUAGE, DECORATE, ZSCRIPT (any letter case).
  static bool readsText(std::string_view name);

  // Whether a directory entry's name (packed as common/PackedName.h packs it) is neither a
  // lump of note nor a namespace marker: most of a directory's lumps, which only count.
  static bool isOrdinaryLump(std::uint64_t packedName);
  // Such a lump, in its place in directory order, for addLump.
  void addOrdinaryLump() { namespaces_.addUnmarkedLump(); }

  // Every directory entry, in directory order; with its text when readsText says so.
  // Each returns the lump's index in lumpsOfNote, if it is one of them.
  std::optional<std::size_t> addLump(std::string_view name);
  std::optional<std::size_t> addLump(std::string_view name, std::string_view text);

  // Every PK3 member, in the central directory's order: the namespace folders count, and
  // a member at the root stands for the lump of its name without extension.
  std::optional<std::size_t> addArchiveMember(std::string_view path);
  std::optional<std::size_t> addArchiveMember(std::string_view path, std::string_view text);
  // After the last lump of a WAD that an archive embeds.
  void endDirectory() { namespaces_.endDirectory(); }

  // How a MAPINFO or ZMAPINFO `include` finds its lump; without one, no include is followed.
  void setIncludeReader(IncludeReader reader) { include_ = std::move(reader); }

  // The map's title by precedence (UMAPINFO, ZMAPINFO, MAPINFO, DEHACKED).
  std::optional<ChosenTitle> title(std::string_view mapName) const;
  const TitleTables& titleTables() const { return titles_; }
  // The Thing blocks of every DEHACKED read, in the order the ports apply them.
  const std::vector<DehackedThing>& dehackedThings() const { return dehackedThings_; }
  // The UMAPINFO bossaction entries per map, the later lump's block winning.
  const BossActionsByMap& bossActions() const { return bossActions_; }

  // The facts, with the file's level names (in any order) for the IWAD guess.
  ModFacts facts(std::span<const std::string> levelNames) const;

  // The spawning things of the maps that only one game defines, for the IWAD guess when no
  // GAMEINFO names the IWAD.
  void setOneGameThings(const OneGameThings& things) { oneGameThings_ = things; }
  bool gameinfoNamesIwad() const { return gameinfoIwad_.has_value(); }
  // The game guessed from GAMEINFO or the things alone, before the levels are known.
  std::optional<Game> gameBeforeLevels() const { return guessIwad(gameinfoIwad_, {}, oneGameThings_).guess; }

  // The actors of the DECORATE and ZSCRIPT lumps, in directory order, with their includes
  // read through include, and the DoomEdNums of MAPINFO and ZMAPINFO.
  ActorFindings actors(const IncludeReader& include) const;

 private:
  void addEvidence(CompatEvidence evidence);
  void addWarnings(std::string_view lump, const std::vector<std::string>& warnings);

  NamespaceCounter namespaces_;
  std::bitset<lumpsOfNote.size()> held_;
  TitleTables titles_;
  IncludeReader include_;
  std::optional<std::string> gameinfoIwad_;
  std::optional<std::int64_t> dehackedVersion_;
  OneGameThings oneGameThings_;
  struct ActorLump {
    ActorLanguage language;
    std::string name, text;
  };
  std::vector<ActorLump> actorLumps_;
  ActorFindings editorNumbers_;  // the DoomEdNums read so far
  std::vector<DehackedThing> dehackedThings_;
  BossActionsByMap bossActions_;
  std::vector<CompatEvidence> evidence_;
  std::vector<std::string> extras_;
  std::optional<CompatLevel> declared_;
  std::vector<std::string> warnings_;
};

}  // namespace veldrun::mods
