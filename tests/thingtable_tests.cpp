// The thing category lookup by table against a scan of the catalogue rows, for every type.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "level/ThingCatalogue.h"

namespace veldrun {
namespace {

std::optional<ThingCategory> scanCatalogue(std::int16_t type) {
  for (const ThingTypeInfo& row : thingCatalogue) {
    if (row.sprite == nullptr) break;
    if (static_cast<std::uint16_t>(row.type) == static_cast<std::uint16_t>(type)) return row.category;
  }
  return std::nullopt;
}

TEST(ThingTableTest, GivesTheCategoryOfTheFirstMatchingRowForEveryType) {
  int known = 0;
  for (int value = INT16_MIN; value <= INT16_MAX; ++value) {
    const auto type = static_cast<std::int16_t>(value);
    const auto expected = scanCatalogue(type);
    ASSERT_EQ(findThingCategory(type), expected) << value;
    if (expected) ++known;
  }
  EXPECT_EQ(known, 123);  // the catalogue's rows, each type once
  EXPECT_EQ(findThingCategory(3004), ThingCategory::Monster);
  EXPECT_EQ(findThingCategory(0), std::nullopt);
  EXPECT_EQ(findThingCategory(-1), std::nullopt);
}

}  // namespace
}  // namespace veldrun
