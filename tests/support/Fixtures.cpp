// The shared fixtures.
#include "support/Fixtures.h"

namespace veldrun::test {

namespace {

// Adds things of one type so that the category counts s12, s3, s45 and mul.
void addCounts(std::vector<Thing>& things, std::int16_t type, int s12, int s3, int s45, int mul) {
  // One thing per skill bit, so each column is set on its own; multiplayer things carry
  // skill bits too, which must not count.
  for (int i = 0; i < s12; ++i) things.push_back({type, 0x01});
  for (int i = 0; i < s3; ++i) things.push_back({type, 0x02});
  for (int i = 0; i < s45; ++i) things.push_back({type, 0x04});
  for (int i = 0; i < mul; ++i) things.push_back({type, 0x17});
}

}  // namespace

std::vector<Thing> myLevelsThings() {
  std::vector<Thing> things = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {11, 7}, {11, 7}, {11, 0x10}};
  addCounts(things, 16, 0, 1, 1, 0);       // bosses: a cyberdemon
  addCounts(things, 3001, 40, 52, 61, 5);  // monsters: imps
  addCounts(things, 2001, 3, 3, 3, 1);     // weapons: shotguns
  addCounts(things, 2007, 25, 22, 18, 4);  // ammo: clips
  addCounts(things, 40, 3, 3, 3, 0);       // keys: blue skulls
  addCounts(things, 2014, 30, 24, 20, 2);  // bonus: health potions
  addCounts(things, 2035, 57, 57, 57, 0);  // misc: barrels
  things.push_back({14, 0x07});            // a teleport destination: never counted
  things.push_back({5000, 0x08});          // no skill bit: never looked up
  return things;
}

std::string myLevelsWad() {
  return WadBuilder()
      .level("MAP01", myLevelsThings())
      .lump("LINEDEFS", std::string(14, '\0'))
      .level("MAP02", {})
      .lump("D_RUNNIN", "MUS")
      .build();
}

}  // namespace veldrun::test
