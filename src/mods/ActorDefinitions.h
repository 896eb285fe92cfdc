// The actors a mod defines in DECORATE and ZSCRIPT, and the editor numbers MAPINFO's
// DoomEdNums gives them: only what counting a map's things needs, never their states.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/MapinfoTitles.h"

namespace veldrun::mods {

// Where an actor is defined: its lump's kind, for the compat evidence of a map that spawns it.
enum class ActorLanguage { Decorate, Zscript };

// "DECORATE", "ZSCRIPT".
std::string_view actorLanguageName(ActorLanguage language);

// A flag as the definition sets it: unset, +FLAG or -FLAG.
using ActorFlag = std::optional<bool>;

struct ActorDefinition {
  std::string name;                          // as written; names compare without regard to case
  std::string parent;                        // empty: the engine's base class, Actor
  std::string replaces;                      // empty: replaces nothing
  std::optional<std::int32_t> editorNumber;  // DECORATE's number in the header
  ActorLanguage language = ActorLanguage::Decorate;
  std::optional<std::int64_t> health;
  bool monster = false;  // the Monster combo, or +ISMONSTER
  ActorFlag isMonster, countKill, countItem, boss, friendly;
  std::string firstDropItem;  // a RandomSpawner's first DropItem: the kind it stands for
};

// MAPINFO / ZMAPINFO `DoomEdNums { N = NAME }`: GZDoom's way to number ZScript classes.
struct EditorNumber {
  std::int32_t number = 0;
  std::string actor;  // empty: the entry takes the number away
};

struct ActorFindings {
  std::vector<ActorDefinition> actors;      // in the order read, includes in their place
  std::vector<EditorNumber> editorNumbers;  // in the order read
  std::vector<std::string> warnings;        // "DECORATE line 3: ..."
};

// An #include's text comes through IncludeReader (mods/MapinfoTitles.h), as MAPINFO's does.

// Includes are followed at most includeDepthLimit deep (mods/MapinfoTitles.h); a deeper one is a warning.

// DECORATE: `actor NAME [: PARENT] [replaces OTHER] [EDNUM] [native] { ... }` and
// `#include "NAME"`. Inside a block only `Health N`, `Monster`, `+ISMONSTER`, `+/-COUNTKILL`,
// `+/-COUNTITEM`, `+BOSS`, `+FRIENDLY` and a first `DropItem "NAME"` are read; `States` and
// everything else are skipped. A block left open when the next `actor` begins a line is a
// warning, and the reading goes on with the new actor.
void readDecorate(std::string_view lump, std::string_view text, const IncludeReader& include, ActorFindings& findings);

// ZSCRIPT: `class NAME [: PARENT] [replaces OTHER] ... { ... default { ... } ... }` and
// `#include "PATH"`; the same properties, from the class's `default` block only.
void readZscript(std::string_view lump, std::string_view text, const IncludeReader& include, ActorFindings& findings);

// The DoomEdNums blocks of a MAPINFO or ZMAPINFO text; every other block is skipped.
void readDoomEdNums(std::string_view lump, std::string_view text, ActorFindings& findings);

}  // namespace veldrun::mods
