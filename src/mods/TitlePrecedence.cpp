// Title precedence: UMAPINFO, ZMAPINFO, MAPINFO, DEHACKED.
#include "mods/TitlePrecedence.h"

#include <array>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

// Walks four title tables in a fixed order and returns the first title that can be had for the
// map, together with where its text came from. An entry that is a lookup is resolved through the
// string tables; if that fails, the walk goes on to the next table.
std::string_view titleSourceName(TitleSource source) {
  switch (source) {
    case TitleSource::Umapinfo: return "UMAPINFO";
    case TitleSource::Zmapinfo: return "ZMAPINFO";
    case TitleSource::Mapinfo: return "MAPINFO";
    case TitleSource::Dehacked: return "DEHACKED";
    case TitleSource::Language: return "LANGUAGE";
  }
  return "DEHACKED";
}

namespace {

// The key is upper-cased for the DEHACKED strings, so that table has to be keyed in upper case.
std::optional<ChosenTitle> lookUpTitle(const TitleTables& tables, std::string_view key) {
  const auto dehacked = tables.dehackedStrings.find(asciiUpperCased(key));
  if (dehacked != tables.dehackedStrings.end()) return ChosenTitle{dehacked->second, TitleSource::Dehacked};
  if (auto text = lookUpLanguage(tables.language, key)) return ChosenTitle{std::move(*text), TitleSource::Language};
  return std::nullopt;
}

}  // namespace

std::optional<ChosenTitle> chooseTitle(const TitleTables& tables, std::string_view mapName) {
  const std::array<std::pair<const MapTitles*, TitleSource>, 4> order = {{
      {&tables.umapinfo, TitleSource::Umapinfo},
      {&tables.zmapinfo, TitleSource::Zmapinfo},
      {&tables.mapinfo, TitleSource::Mapinfo},
      {&tables.dehacked, TitleSource::Dehacked},
  }};
  const std::string key = asciiUpperCased(mapName);
  for (const auto& [titles, source] : order) {
    const auto found = titles->find(key);
    if (found == titles->end()) continue;
    if (found->second.lookup) {
      // The source returned is the table that held the string, not the one that asked: a UMAPINFO
      // lookup found in the language tables reports Language.
      if (auto looked = lookUpTitle(tables, found->second.key)) return looked;
    } else if (found->second.title) {
      return ChosenTitle{*found->second.title, source};
    }
  }
  return std::nullopt;
}

}  // namespace veldrun::mods
