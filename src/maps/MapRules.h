// Which rules a map's specials follow, and what its sectors and lines mean for secrets and exits.
#pragma once

#include <cstdint>
#include <string_view>

#include "maps/MapDetector.h"

namespace veldrun::maps {

struct MapRules {
  enum class Specials { Doom, Hexen, SecretKeyOnly } specials = Specials::Doom;
  bool boomFamily = true;  // the Boom, MBF and MBF21 checks apply
};

MapRules rulesForFormat(MapFormat format);  // Doom or Hexen; UDMF maps take theirs from the namespace
MapRules rulesForNamespace(std::string_view udmfNamespace);
// The UDMF namespaces ZDoom reads as its own: zdoom, gzdoom, zdoomtranslated.
bool isZdoomNamespace(std::string_view udmfNamespace);

bool sectorIsSecret(const MapRules& rules, std::int64_t special);
bool sectorExits(const MapRules& rules, std::int64_t special);
bool linedefExits(const MapRules& rules, std::int64_t special);

}  // namespace veldrun::maps
