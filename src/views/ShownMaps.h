// The name and title a map is shown with beside its record.
#pragma once

#include <optional>
#include <string>

#include "probe/MapViews.h"

namespace veldrun::probe {

// The map's name as the picture and the page show it: the record's name, or "unnamed".
std::string shownMapName(const ViewedMap& viewed);
// Its title as the record shows it, if the file's title lumps give it one.
std::optional<std::string> shownMapTitle(const ViewedMap& viewed);

}  // namespace veldrun::probe
