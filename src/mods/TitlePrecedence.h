// Chooses a map's title among the title lumps of a mod.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mods/LanguageStrings.h"
#include "mods/MapTitles.h"

namespace veldrun::mods {

// In the order of precedence.
enum class TitleSource { Umapinfo, Zmapinfo, Mapinfo, Dehacked, Language };

// "UMAPINFO", "ZMAPINFO", "MAPINFO", "DEHACKED", "LANGUAGE".
std::string_view titleSourceName(TitleSource source);

struct TitleTables {
  MapTitles umapinfo, zmapinfo, mapinfo, dehacked;  // each merged over its lumps, later ones winning
  // The strings a `lookup` names: DEHACKED's [STRINGS] first, as in GZDoom's string table.
  StringTable dehackedStrings;
  LanguageTables language;
};

struct ChosenTitle {
  std::string title;
  TitleSource source;
  bool operator==(const ChosenTitle&) const = default;
};

// The title of the first source, in precedence order, that gives the map one. A `lookup`
// title is its key's string, from DEHACKED (source DEHACKED) or else LANGUAGE (source
// LANGUAGE). A map named without a title, or with a lookup that neither holds, leaves the
// choice to the next source.
std::optional<ChosenTitle> chooseTitle(const TitleTables& tables, std::string_view mapName);

}  // namespace veldrun::mods
