// The name and title a map is shown with beside its record.
#include "views/ShownMaps.h"

#include "probe/RecordText.h"

namespace veldrun::probe {

std::string shownMapName(const ViewedMap& viewed) {
  if (viewed.context.name) return *viewed.context.name;
  return viewed.map.header ? maps::mapDisplayName(viewed.map) : "unnamed";
}

std::optional<std::string> shownMapTitle(const ViewedMap& viewed) {
  if (!viewed.context.title) return std::nullopt;
  return textUtf8(viewed.context.title->title);
}

}  // namespace veldrun::probe
