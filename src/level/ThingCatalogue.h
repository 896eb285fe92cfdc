// Thing types, their sprites and the category the level summary counts them in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace veldrun {

// Also the row index of thingCounts.
enum class ThingCategory : std::int32_t { Boss = 0, Monster = 1, Weapon = 2, Ammo = 3, Bonus = 4, Key = 5, Misc = 6 };

struct ThingTypeInfo {
  std::int32_t type;
  const char* sprite;  // "-" for a few types without a sprite of their own
  ThingCategory category;
};

// 123 rows in ascending order of type.
extern const std::span<const ThingTypeInfo> thingCatalogue;

// The category of a thing type; nothing for type 0, the gaps and negative types.
std::optional<ThingCategory> findThingCategory(std::int16_t type);

}  // namespace veldrun
