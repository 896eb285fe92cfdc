// Title precedence: UMAPINFO, ZMAPINFO, MAPINFO, DEHACKED.
#include "mods/TitlePrecedence.h"

#include <array>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

std::string_view titleSourceName(TitleSource source) {
  switch (source) {
    case TitleSource::Umapinfo: return "UMAPINFO";
    case TitleSource::Zmapinfo: return "ZMAPINFO";
    case TitleSource::Mapinfo: return "MAPINFO";
    case TitleSource::Dehacked: return "DEHACKED";
  }
  return "DEHACKED";
}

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
    if (found != titles->end() && found->second.title && !found->second.lookup)
      return ChosenTitle{*found->second.title, source};
  }
  return std::nullopt;
}

}  // namespace veldrun::mods
