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

// A UMAPINFO bossaction: when every thing of the type is dead, the special is run.
struct BossAction {
  std::int32_t editorNumber = -1;  // the type's; -1 for a type whose death calls no boss action
  std::int64_t special = 0;
};

bool sectorIsSecret(const MapRules& rules, std::int64_t special);
bool sectorExits(const MapRules& rules, std::int64_t special);
bool linedefExits(const MapRules& rules, std::int64_t special);

}  // namespace veldrun::maps
