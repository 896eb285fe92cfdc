// The contents of the sample WAD, built with the test WAD builder.
#include "tools/SampleWad.h"

#include "support/WadBuilder.h"

namespace veldrun::test {

namespace {

// Skill bits: 0x01 easy, 0x02 medium, 0x04 hard; 0x10 only in multiplayer.
constexpr std::uint16_t allSkills = 0x07;

std::vector<Thing> firstLevelThings() {
  std::vector<Thing> things = {{1, allSkills}, {2, allSkills}, {3, allSkills}, {4, allSkills}};
  for (int i = 0; i < 4; ++i) things.push_back({11, allSkills});
  things.push_back({3004, allSkills});  // zombieman
  things.push_back({3004, 0x06});
  things.push_back({3001, 0x04});       // imp, hard only
  things.push_back({9, 0x03});          // shotgun guy
  things.push_back({2001, allSkills});  // shotgun
  things.push_back({2002, 0x10});       // chaingun for multiplayer
  things.push_back({2008, allSkills});  // shells
  things.push_back({2011, 0x03});       // stimpack
  things.push_back({5, allSkills});     // blue keycard
  things.push_back({2035, allSkills});  // barrel
  things.push_back({14, allSkills});    // teleport destination, not counted
  return things;
}

std::vector<Thing> secondLevelThings() {
  std::vector<Thing> things = {{1, allSkills}};
  things.push_back({16, 0x04});         // cyberdemon
  things.push_back({3002, allSkills});  // demon
  things.push_back({3005, 0x06});       // cacodemon
  things.push_back({2006, allSkills});  // BFG9000
  things.push_back({2047, allSkills});  // cell charge
  things.push_back({2013, 0x01});       // soulsphere
  things.push_back({13, allSkills});    // red keycard
  things.push_back({2028, allSkills});  // floor lamp
  return things;
}

}  // namespace

std::string sampleWad() {
  const std::string geometry(64, '\0');
  return WadBuilder("PWAD")
      .lump("MAP01")
      .lump("THINGS", thingsLump(firstLevelThings()))
      .lump("LINEDEFS", geometry)
      .lump("SIDEDEFS", geometry)
      .lump("VERTEXES", geometry)
      .lump("SECTORS", geometry)
      .lump("MAP02")
      .lump("THINGS", thingsLump(secondLevelThings()))
      .lump("LINEDEFS", geometry)
      .lump("SIDEDEFS", geometry)
      .lump("VERTEXES", geometry)
      .lump("SECTORS", geometry)
      .lump("D_RUNNIN", std::string(32, 'M'))
      .lump("DSPISTOL", std::string(32, 'S'))
      .lump("PNAMES", std::string(8, '\0'))
      .lump("DEMO1", std::string(16, 'D'))
      .build();
}

}  // namespace veldrun::test
