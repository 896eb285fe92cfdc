// Secrets and exits under the Doom rules (with Boom's and MBF21's sector bits) and the Hexen rules.
#include "maps/MapRules.h"

#include "common/AsciiCase.h"

namespace veldrun::maps {

// Decides which specials mean a secret or an exit. A map's format or UDMF namespace first selects
// a MapRules, and the predicates then switch on its specials, since the same number means
// different things under each set.
MapRules rulesForFormat(MapFormat format) {
  if (format == MapFormat::Hexen) return {MapRules::Specials::Hexen, false};
  return {MapRules::Specials::Doom, true};
}

MapRules rulesForNamespace(std::string_view udmfNamespace) {
  if (equalsIgnoringAsciiCase(udmfNamespace, "doom")) return {MapRules::Specials::Doom, true};
  if (equalsIgnoringAsciiCase(udmfNamespace, "zdoomtranslated")) return {MapRules::Specials::Doom, false};
  if (equalsIgnoringAsciiCase(udmfNamespace, "heretic") || equalsIgnoringAsciiCase(udmfNamespace, "strife"))
    return {MapRules::Specials::SecretKeyOnly, false};
  // Any other namespace, unknown ones included, gets the Hexen rules.
  return {MapRules::Specials::Hexen, false};
}

// Not the same as having Hexen specials: "zdoomtranslated" belongs here yet gets Doom's above.
bool isZdoomNamespace(std::string_view udmfNamespace) {
  return equalsIgnoringAsciiCase(udmfNamespace, "zdoom") || equalsIgnoringAsciiCase(udmfNamespace, "gzdoom") ||
         equalsIgnoringAsciiCase(udmfNamespace, "zdoomtranslated");
}

namespace {
constexpr std::int64_t boomGeneralizedSector = 32;
constexpr std::int64_t boomSecretBit = 128;
constexpr std::int64_t boomDamageBits = 96;
constexpr std::int64_t mbf21AlternateDamage = 4096;
constexpr std::int64_t hexenSecretBit = 1024;
constexpr std::int64_t hexenSectorTypeBits = 255;  // above them, ZDoom's damage, secret and friction bits
}  // namespace

bool sectorIsSecret(const MapRules& rules, std::int64_t special) {
  switch (rules.specials) {
    case MapRules::Specials::Doom:
      // The secret bit alone already exceeds 32, so the bound matters only for negative specials:
      // -1 has that bit set but isn't secret.
      return special == 9 || (special >= boomGeneralizedSector && (special & boomSecretBit));
    case MapRules::Specials::Hexen: return (special & hexenSecretBit) != 0;
    case MapRules::Specials::SecretKeyOnly: return false;
  }
  return false;
}

bool sectorExits(const MapRules& rules, std::int64_t special) {
  switch (rules.specials) {
    case MapRules::Specials::Doom: {
      if (special == 11) return true;
      const std::int64_t damage = special & boomDamageBits;
      // Both values contain bit 64: 4096 + 64 = 4160 exits, 4096 + 32 = 4128 doesn't.
      return (special & mbf21AlternateDamage) && (damage == 64 || damage == 96);
    }
    // Masking keeps flagged sectors recognizable: 1024 + 75 = 1099 is both secret and an exit.
    case MapRules::Specials::Hexen: return (special & hexenSectorTypeBits) == 75;
    case MapRules::Specials::SecretKeyOnly: return false;
  }
  return false;
}

bool linedefExits(const MapRules& rules, std::int64_t special) {
  switch (rules.specials) {
    case MapRules::Specials::Doom:
      // Whole numbers are compared, with no bits masked off.
      return special == 11 || special == 51 || special == 52 || special == 124 || special == 197 || special == 198;
    case MapRules::Specials::Hexen: return special == 74 || special == 75 || special == 243 || special == 244;
    case MapRules::Specials::SecretKeyOnly: return false;
  }
  return false;
}

}  // namespace veldrun::maps
