// Tests of the probe's map analysis: maps found by structure, the records of each format,
// play per mode and skill, starts, geometry, secrets, exits, compat, and the drawing pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "maps/ActorKinds.h"
#include "maps/BehaviorScan.h"
#include "maps/GameCatalogues.h"
#include "maps/GameThings.h"
#include "maps/HeldSpan.h"
#include "maps/MapAnalysis.h"
#include "maps/MapDetector.h"
#include "maps/MapDrawing.h"
#include "maps/MapTally.h"
#include "maps/UdmfMapHandler.h"
#include "platform/MemoryFile.h"
#include "support/OptionalTools.h"
#include "support/WadBuilder.h"
#include "support/WadMaps.h"

namespace veldrun::maps {
namespace {

namespace fs = std::filesystem;
using test::HexenThing;
using test::Linedef;
using test::Thing;
using test::Vertex;
using test::WadBuilder;

// ---- helpers --------------------------------------------------------------------

DirectoryEntry named(const std::string& name) {
  // The entry starts zeroed, so a short name is padded with NULs, while a name longer than the
  // field is cut at lumpNameSize. Copying by size and not up to a terminator lets a test put bytes
  // behind a NUL, as the detector's "MAP01\0JK" case does.
  DirectoryEntry entry{};
  std::memcpy(entry.name, name.data(), std::min(name.size(), lumpNameSize));
  return entry;
}

// Plays the part of a directory scan: names go in one by one with their position as lump index. A
// map can come back from add while the scan runs, and the one still open at the end comes back
// from finish. Leaving out the finish call would lose the last map of a list such as {"MAP02",
// "THINGS"}.
std::vector<FoundMap> detect(const std::vector<std::string>& names) {
  MapDetector detector;
  std::vector<FoundMap> found;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (auto map = detector.add(i, named(names[i]))) found.push_back(*map);
  if (auto map = detector.finish()) found.push_back(*map);
  return found;
}

// "E1M10 doom", "- doom" for a map without a header, " gl" when it has GL nodes.
std::vector<std::string> summaries(const std::vector<FoundMap>& found) {
  // Name, format and GL mark are folded into one string per map, so that a whole detection result
  // compares with a plain list and a failure prints readable text. A map without a header shows
  // "-" in place of its name.
  std::vector<std::string> lines;
  for (const FoundMap& map : found)
    lines.push_back((map.header ? map.name : "-") + " " + mapFormatName(map.format) + (map.glNodes ? " gl" : ""));
  return lines;
}

// Keeps what the detector found beside what the analysis made of it, since the name is read from
// the FoundMap and the counts from the MapFacts.
struct Analysed {
  FoundMap map;
  MapFacts facts;
};

// Runs the two steps in sequence over bytes in memory: find the maps, then analyse each with no
// FileContext, so no patches, actor rules or script libraries play a part. Tests that need those
// call analyseMap themselves.
std::vector<Analysed> analyseWad(const std::string& bytes) {
  platform::MemoryFile file(bytes);
  std::vector<Analysed> result;
  for (const FoundMap& map : test::findMaps(file)) result.push_back({map, analyseMap(file, map)});
  return result;
}

// The lumps of one binary map after its header, in the usual order.
struct MapLumps {
  std::string things, linedefs, sidedefs, vertexes, sectors;
  // Adds a BEHAVIOR lump to the WAD, which is what turns the map into Hexen format. It doesn't
  // convert anything: the caller must also give THINGS and LINEDEFS in the Hexen record layouts.
  bool hexen = false;
};

// With a node tree of one seg, subsector and node, and a BLOCKMAP of no blocks, as a node
// builder leaves a map: only the lumps under test add warnings or evidence.
std::string wadWithMap(const std::string& name, const MapLumps& lumps) {
  WadBuilder wad;
  // The lumps go in under one header in the order the classic format uses. The filler sizes are
  // whole records, 12 bytes for a seg, 4 for a subsector and 28 for a node, so that none of them
  // raises a warning about a record cut short.
  wad.lump(name).lump("THINGS", lumps.things).lump("LINEDEFS", lumps.linedefs).lump("SIDEDEFS", lumps.sidedefs);
  wad.lump("VERTEXES", lumps.vertexes).lump("SEGS", std::string(12, '\0')).lump("SSECTORS", std::string(4, '\0'));
  wad.lump("NODES", std::string(28, '\0')).lump("SECTORS", lumps.sectors).lump("BLOCKMAP", std::string(8, '\0'));
  // Sixteen zero bytes carry no ACS signature, so this lump marks the format without contributing
  // an exit or a library of its own.
  if (lumps.hexen) wad.lump("BEHAVIOR", std::string(16, '\0'));
  return wad.build();
}

// For WADs meant to hold one map. It uses EXPECT because ASSERT can't be used in a function that
// returns a value; with no map found it records the failure and returns empty facts, so that
// front() isn't called on an empty vector.
MapFacts onlyMap(const std::string& wad) {
  const auto maps = analyseWad(wad);
  EXPECT_EQ(maps.size(), 1u);
  return maps.empty() ? MapFacts{} : maps.front().facts;
}

// A map with a player 1 start and an exit, so that only the things under test add warnings.
MapFacts doomMapWithThings(const std::vector<Thing>& things) {
  // The line from vertex 0 to 1 carries special 11, an exit under the Doom rules, which keeps the
  // "no exit" warning away. The player 1 start isn't added here: callers put {1, 7} in their list,
  // or they get a warning about it.
  return onlyMap(wadWithMap("MAP01", {test::thingsLump(things), test::linedefsLump({{0, 1, 0, 11}}), "",
                                      test::vertexesLump({{0, 0}, {64, 0}}), test::sectorsLump({0})}));
}

using Counts = std::map<PlayCounter, std::uint64_t>;

// Every counter of one mode at one skill: the ones given, all others zero.
void expectPlay(const MapFacts& facts, PlayMode mode, int skill, const Counts& nonZero) {
  // Skills are passed as the game numbers them, 1 to 5, and stored from 0, so skill 3 reads index
  // 2. A skill of 0 would index out of range.
  const SkillPlay& play = facts.play[static_cast<std::size_t>(mode)][static_cast<std::size_t>(skill - 1)];
  // Going through the whole counter range, and not just the given ones, makes an unexpected count
  // fail too. An empty Counts therefore states that nothing at all was counted for that mode and
  // skill.
  for (std::size_t c = 0; c < playCounterCount; ++c) {
    const auto counter = static_cast<PlayCounter>(c);
    const auto expected = nonZero.count(counter) ? nonZero.at(counter) : 0;
    EXPECT_EQ(play[c], expected) << playCounterName(counter) << " in mode " << static_cast<int>(mode) << " at skill "
                                 << skill;
  }
}

void expectBounds(const MapFacts& facts, double minX, double minY, double maxX, double maxY) {
  // The ASSERT guards the dereferences below, but it leaves just this helper, not the calling
  // test. Exact comparison of doubles is fine here, as the tests use coordinates with exact binary
  // forms, such as 128.5 and 4.25.
  ASSERT_TRUE(facts.geometry.bounds);
  EXPECT_EQ(facts.geometry.bounds->minX, minX);
  EXPECT_EQ(facts.geometry.bounds->minY, minY);
  EXPECT_EQ(facts.geometry.bounds->maxX, maxX);
  EXPECT_EQ(facts.geometry.bounds->maxY, maxY);
}

constexpr auto Single = PlayMode::Single;
constexpr auto Coop = PlayMode::Coop;
// This name hides veldrun::Deathmatch, the bit used in MapFacts::modes. Tests that check modes
// therefore write veldrun::Deathmatch in full, while the play helpers take this PlayMode.
constexpr auto Deathmatch = PlayMode::Deathmatch;
using enum PlayCounter;

// ---- finding maps -----------------------------------------------------------------

TEST(MapDetector, FindsMapsByTheirLumpsWhateverTheHeaderIsCalled) {
  // A directory as a list of lump names, and the summaries expected from it. Lump contents play no
  // part: detection has to work from names and their order.
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> maps;
  };
  // The rows pair near misses with the forms they resemble. MAP01XYZ is a map of its own and not
  // MAP01, BEHAVIOR turns a map into Hexen format, and GL_ lumps count for the map in front of
  // them when their marker fits its name.
  const Case cases[] = {
      // A launcher that matches names reads E1M10 as E1M1.
      {{"E1M1", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "E1M10", "THINGS", "LINEDEFS"},
       {"E1M1 doom", "E1M10 doom"}},
      {{"E4M1", "THINGS", "LINEDEFS", "MAP33", "THINGS", "LINEDEFS", "MYLEVEL", "LINEDEFS", "SECTORS"},
       {"E4M1 doom", "MAP33 doom", "MYLEVEL doom"}},
      // The name as written: bytes up to the first NUL, or all eight.
      {{std::string("MAP01\0JK", 8), "THINGS", "MAP01XYZ", "THINGS"}, {"MAP01 doom", "MAP01XYZ doom"}},
      {{"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT",
        "BLOCKMAP", "BEHAVIOR", "SCRIPTS", "MAP02", "THINGS"},
       {"MAP01 hexen", "MAP02 doom"}},
      {{"MAP01", "TEXTMAP", "ZNODES", "ENDMAP", "MAP02", "TEXTMAP", "BEHAVIOR", "DIALOGUE", "ENDMAP"},
       {"MAP01 udmf gl", "MAP02 udmf"}},
      // Everything up to ENDMAP is the UDMF map's, a THINGS lump too.
      {{"MAP01", "TEXTMAP", "THINGS", "LINEDEFS", "ENDMAP"}, {"MAP01 udmf"}},
      {{"MAP01", "THINGS", "LINEDEFS", "GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS", "MAP02",
        "THINGS", "LINEDEFS"},
       {"MAP01 doom gl", "MAP02 doom"}},
      {{"LONGNAME", "THINGS", "GL_LEVEL", "GL_VERT", "GL_NODES"}, {"LONGNAME doom gl"}},
      {{"LONGNAME", "THINGS", "GL_LONGN", "GL_VERT", "LONGNAMF", "THINGS", "GL_LONGM"},
       {"LONGNAME doom gl", "LONGNAMF doom"}},
      // GL_LEVEL marks only a map whose name is too long for GL_name; another map's marker is no map's.
      {{"MAP01", "THINGS", "GL_LEVEL", "GL_VERT"}, {"MAP01 doom"}},
      {{"MAP01", "THINGS", "GL_MAP02", "GL_VERT"}, {"MAP01 doom"}},
      // THINGS first, after a map lump, or after a map's GL lumps: a level without a header.
      {{"THINGS", "LINEDEFS", "MAP01", "THINGS", "LINEDEFS", "THINGS", "SECTORS"}, {"- doom", "MAP01 doom", "- doom"}},
      {{"MAP01", "THINGS", "GL_MAP01", "GL_VERT", "THINGS"}, {"MAP01 doom gl", "- doom"}},
      // A second LINEDEFS is nobody's; lumps without THINGS or LINEDEFS make no map.
      {{"MAP01", "THINGS", "LINEDEFS", "LINEDEFS"}, {"MAP01 doom"}},
      {{"FOO", "SECTORS", "VERTEXES", "BAR", "DEMO1", "SCRIPTS", "GL_MAP01", "GL_VERT"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(summaries(detect(c.names)), c.maps) << c.names.front() << " ...";
}

TEST(MapDetector, KeepsEachLumpOfTheMapWithItsIndex) {
  // PNAMES in front of the header shows that the index counts from the start of the directory, not
  // from the map. ENDOOM behind BEHAVIOR belongs to no map.
  const auto hexen = detect({"PNAMES", "MAP07", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP", "BEHAVIOR", "ENDOOM"});
  ASSERT_EQ(hexen.size(), 1u);
  const FoundMap& map = hexen.front();
  // The lumps are optional values, so they are asserted before the index checks dereference them.
  // A missing one then stops the test instead of reading an empty optional.
  ASSERT_TRUE(map.header && map.things && map.linedefs && map.sidedefs && map.vertexes && map.sectors && map.behavior);
  EXPECT_EQ(map.header->index, 1u);
  EXPECT_EQ(map.things->index, 2u);
  EXPECT_EQ(map.linedefs->index, 3u);
  EXPECT_EQ(map.sidedefs->index, 4u);
  EXPECT_EQ(map.vertexes->index, 5u);
  // SECTORS is at 9 because SEGS, SSECTORS and NODES take 6 to 8. Likewise REJECT and BLOCKMAP at
  // 10 and 11 push BEHAVIOR to 12.
  EXPECT_EQ(map.sectors->index, 9u);
  EXPECT_EQ(map.behavior->index, 12u);
  EXPECT_FALSE(map.textmap);

  // The directory ends with the UDMF map still open. The map is still reported, by finish, with
  // its lumps kept and endmapMissing set, so a missing ENDMAP doesn't cost the user the map.
  const auto udmf = detect({"MAP01", "TEXTMAP", "ZNODES"});
  ASSERT_EQ(udmf.size(), 1u);
  ASSERT_TRUE(udmf.front().textmap && udmf.front().znodes);
  EXPECT_EQ(udmf.front().textmap->index, 1u);
  EXPECT_EQ(udmf.front().znodes->index, 2u);
  EXPECT_TRUE(udmf.front().endmapMissing);
}

// ---- the level of the worked example ----------------------------------------------------

TEST(MapAnalysis, TinyWadAsWorkedOutByHand) {
  // A thing is given as type and flags. Flag bit 1 stands for skills 1 and 2, bit 2 for skill 3,
  // bit 4 for skills 4 and 5, and 16 keeps a thing out of single player. So the sergeant (9)
  // appears on the hard skills of multiplayer alone, and the stimpack (2011) on the easy skills.
  const auto maps = analyseWad(wadWithMap("MAP01", {test::thingsLump({{1, 7}, {3001, 7}, {9, 4 + 16}, {2011, 1}}),
                                                    test::linedefsLump({{0, 1, 0, 11, 0xFFFF}}), "",
                                                    test::vertexesLump({{0, 0}, {128, 0}}), test::sectorsLump({0})}));
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0].map.name, "MAP01");
  const MapFacts& f = maps[0].facts;
  EXPECT_EQ(f.format, MapFormat::Doom);
  EXPECT_FALSE(f.udmfNamespace);
  EXPECT_FALSE(f.glNodes);
  EXPECT_EQ(f.modes, SinglePlayer);
  ASSERT_TRUE(f.things);
  EXPECT_EQ(f.things->records, 4u);
  // Rows: bosses 0, monsters 1, weapons 2, ammo 3, bonus 4, keys 5, misc 6, total 7.
  using Column = std::array<std::uint64_t, 8>;
  // One imp and one stimpack make a total of 2. The player start is in neither a row nor the
  // total.
  EXPECT_EQ(f.things->counts[S12], (Column{0, 1, 0, 0, 1, 0, 0, 2}));
  EXPECT_EQ(f.things->counts[S3], (Column{0, 1, 0, 0, 0, 0, 0, 1}));
  // The sergeant with flag 16 isn't in this column, although its skill bit fits; it's counted in
  // the Mul column instead, which is why both columns hold one monster.
  EXPECT_EQ(f.things->counts[S45], (Column{0, 1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.things->counts[Mul], (Column{0, 1, 0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(f.things->unknownTypes.empty());
  // The stimpack gives the Bonus and the 10 Health. It's no item, as it lacks the count-item flag,
  // so Items must stay zero, which expectPlay checks by its absence from the list.
  for (int skill : {1, 2}) {
    expectPlay(f, Single, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}, {Bonus, 1}, {Health, 10}});
    expectPlay(f, Coop, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}, {Bonus, 1}, {Health, 10}});
    expectPlay(f, Deathmatch, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}, {Bonus, 1}, {Health, 10}});
  }
  for (PlayMode mode : {Single, Coop, Deathmatch}) expectPlay(f, mode, 3, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
  for (int skill : {4, 5}) {
    expectPlay(f, Single, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
    // The imp's 60 hit points and the sergeant's 30 make 90. Single player at the same skills
    // keeps the imp alone.
    expectPlay(f, Coop, skill, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 90}});
    expectPlay(f, Deathmatch, skill, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 90}});
  }
  EXPECT_EQ(f.starts.player, (std::array<std::uint64_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(f.starts.deathmatch, 0u);
  EXPECT_EQ(f.geometry.vertices, 2u);
  EXPECT_EQ(f.geometry.linedefs, 1u);
  // The line names sidedef 0xFFFF, the value for no side, and the SIDEDEFS lump is empty, so a
  // count of zero is right and gives no warning.
  EXPECT_EQ(f.geometry.sidedefs, 0u);
  EXPECT_EQ(f.geometry.sectors, 1u);
  // Both vertices lie on y = 0, so the box has no height. Bounds must still exist for such a flat
  // map.
  expectBounds(f, 0, 0, 128, 0);
  EXPECT_EQ(f.secrets, 0u);
  EXPECT_EQ(f.exit, true);
  EXPECT_EQ(f.compat.level, CompatLevel::Vanilla);
  EXPECT_TRUE(f.compat.evidence.empty());
  EXPECT_TRUE(f.warnings.empty());
  EXPECT_FALSE(f.readFailure);
}

// ---- modes and skills of each format --------------------------------------------------

TEST(MapAnalysis, BoomFlagsLeaveAModeUnlessTheJunkBitIsSet) {
  // An imp not in deathmatch, a demon not in coop, and a zombieman whose 32, 64 and 128
  // are junk beside 256.
  const MapFacts f = onlyMap(wadWithMap(
      "MAP01",
      {test::thingsLump({{1, 7}, {3001, 7 | 32}, {3002, 7 | 64}, {3004, 7 | 256 | 32 | 64 | 128}}),
       test::linedefsLump({{0, 1, 0, 242}}), "", test::vertexesLump({{0, 0}, {1, 1}}), test::sectorsLump({0})}));
  // The imp (60), the demon (150) and the zombieman (20) are all there in single player. Flag 32
  // takes the imp out of deathmatch and 64 takes the demon out of coop, while the zombieman stays
  // in all three modes because his bit 256 voids the others.
  expectPlay(f, Single, 3, {{Monsters, 3}, {Kills, 3}, {MonsterHp, 60 + 150 + 20}});
  expectPlay(f, Coop, 3, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 60 + 20}});
  expectPlay(f, Deathmatch, 3, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 150 + 20}});
  ASSERT_TRUE(f.things);
  // The fixed columns disregard the Boom mode flags: the three monsters are counted at skill 3
  // although two of them leave a mode.
  EXPECT_EQ(f.things->counts[S3][1], 3u);
  EXPECT_EQ(f.compat.level, CompatLevel::Boom);
  // The zombieman's bits leave no evidence either; otherwise "thing flag 128" would stand here and
  // raise the level to Mbf. Special 242 is a Boom feature but no exit, hence the warning below.
  EXPECT_EQ(f.compat.evidence, (std::vector<std::string>{"thing flag 32 in MAP01", "thing flag 64 in MAP01",
                                                         "linedef special 242 in MAP01"}));
  EXPECT_EQ(f.exit, false);
  EXPECT_EQ(f.warnings, (std::vector<std::string>{"no exit"}));
}

TEST(MapAnalysis, MbfFriendlyDogCountsAsAFriendTheOtherAsAMonster) {
  // Both dogs have type 888 and differ in flag 128 alone. The friend goes to Friends and adds no
  // hit points and no kill, so MonsterHp is the 500 of the other dog and not 1000.
  const MapFacts f = doomMapWithThings({{1, 7}, {888, 7 | 128}, {888, 7}});
  for (int skill = 1; skill <= 5; ++skill)
    for (PlayMode mode : {Single, Coop, Deathmatch})
      expectPlay(f, mode, skill, {{Monsters, 1}, {Kills, 1}, {Friends, 1}, {MonsterHp, 500}});
  EXPECT_EQ(f.compat.level, CompatLevel::Mbf);
  // Two dogs give one line of evidence, because evidence is kept once per kind and map.
  EXPECT_EQ(f.compat.evidence, (std::vector<std::string>{"thing 888 in MAP01", "thing flag 128 in MAP01"}));
  // veldrun's catalogue has no dog: both are unknown in its columns.
  ASSERT_TRUE(f.things);
  EXPECT_EQ(f.things->unknownTypes, (std::map<std::int16_t, std::uint64_t>{{888, 2}}));
  // Row 7 is the total. A type unknown to the catalogue goes into unknownTypes and is left out of
  // the total as well.
  EXPECT_EQ(f.things->counts[S12][7], 0u);
}

TEST(MapAnalysis, HexenFormatModeBitsFriendsAndClassBitsIgnored) {
  // In this format 256, 512 and 1024 admit a thing to single player, coop and deathmatch, so a
  // missing bit keeps it out. That is the reverse of Boom's flags, which exclude. The same low
  // bits as in Doom format choose the skills.
  const MapFacts f = onlyMap(wadWithMap(
      "MAP01", {test::hexenThingsLump({{1, 7 | 256 | 512 | 1024},
                                       {3001, 1 | 256},                         // easy, single only
                                       {3002, 7 | 512 | 1024 | 32 | 64 | 128},  // coop and deathmatch, class bits
                                       {3004, 2 | 256 | 8192},                  // skill 3, single, friendly
                                       {5, 7 | 256 | 512 | 1024},               // a key in every mode
                                       {9, 4 | 16 | 1024}}),                    // 16 is dormant here, not multiplayer
                test::hexenLinedefsLump({{0, 1, 0, 243}}), "", test::vertexesLump({{0, 0}, {8, 8}}),
                test::sectorsLump({1024, 9}), true}));
  EXPECT_EQ(f.format, MapFormat::Hexen);
  // The veldrun columns exist just for maps in Doom format, so this optional is empty here even
  // though the things were counted for play.
  EXPECT_FALSE(f.things);
  // At the easy skills single player has the imp and the key. Coop has the demon, 150 hit points,
  // and the key; deathmatch has the demon without the key, although the key's flags admit it
  // there.
  for (int skill : {1, 2}) {
    expectPlay(f, Single, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}, {Keys, 1}});
    expectPlay(f, Coop, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 150}, {Keys, 1}});
    expectPlay(f, Deathmatch, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 150}});
  }
  // The friendly zombieman is single player's one creature at skill 3: the imp is limited to the
  // easy skills and the demon to the other modes. Friends rises while Monsters, Kills and
  // MonsterHp remain zero.
  expectPlay(f, Single, 3, {{Friends, 1}, {Keys, 1}});
  expectPlay(f, Coop, 3, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 150}, {Keys, 1}});
  expectPlay(f, Deathmatch, 3, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 150}});
  for (int skill : {4, 5}) {
    expectPlay(f, Single, skill, {{Keys, 1}});
    expectPlay(f, Coop, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 150}, {Keys, 1}});
    // The demon's 150 and the sergeant's 30 make 180. The sergeant's bit 16 has no say in the
    // count, and of the mode bits it carries 1024 alone, so it's absent from coop.
    expectPlay(f, Deathmatch, skill, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 180}});
  }
  EXPECT_EQ(f.modes, SinglePlayer);
  // Sector special 1024 is the secret bit under the Hexen rules. The 9 beside it is a secret under
  // the Doom rules and must not count here.
  EXPECT_EQ(f.secrets, 1u);
  EXPECT_EQ(f.exit, true);
  EXPECT_EQ(f.compat.level, CompatLevel::Zdoom);
  // The format itself is the one piece of evidence. Friendly flag, class bits and exit special are
  // ordinary for a Hexen-format map and add no lines of their own.
  EXPECT_EQ(f.compat.evidence, (std::vector<std::string>{"Hexen format in MAP01"}));
  EXPECT_TRUE(f.warnings.empty());
}

// The spawn health of monsters from the engine's mobjinfo, bosses among them: the two big
// bosses and the monsters of equal look that differ only in health.
TEST(MapAnalysis, EachMonsterCountsItsOwnSpawnHealth) {
  const std::pair<std::int16_t, std::uint64_t> monsters[] = {
      {7, 3000},                                               // Spider Mastermind
      {16, 4000},                                              // Cyberdemon
      {3003, 1000}, {69, 500},                                 // Baron of Hell, Hell Knight
      {3004, 20},   {9, 30},   {65, 70}, {64, 700}, {84, 50},  // zombieman, sergeant, chaingunner, Arch-vile, SS
  };
  for (const auto& [type, health] : monsters) {
    const MapFacts f = doomMapWithThings({{1, 7}, {type, 7}});
    // Index 2 is skill 3, though any skill would do, since flag 7 puts the monster in all five.
    // The player start next to it has no hit points, so the sum is the health of the one monster.
    const SkillPlay& play = f.play[static_cast<std::size_t>(Single)][2];
    EXPECT_EQ(play[static_cast<std::size_t>(MonsterHp)], health) << "type " << type;
  }
}

TEST(MapAnalysis, KeysAreNeverSpawnedInDeathmatch) {
  // Types 5 and 40 are keys and the four 11s are deathmatch starts. The starts keep the map
  // playable in deathmatch, so the missing keys come from the rule for keys and not from a mode
  // the map lacks.
  const MapFacts f = doomMapWithThings({{1, 7}, {5, 7}, {40, 7}, {11, 7}, {11, 7}, {11, 7}, {11, 7}});
  expectPlay(f, Single, 1, {{Keys, 2}});
  expectPlay(f, Coop, 1, {{Keys, 2}});
  expectPlay(f, Deathmatch, 1, {});
  ASSERT_TRUE(f.things);
  EXPECT_EQ(f.things->counts[S12][5], 2u);  // veldrun counts them whatever the mode
  // Four deathmatch starts are just enough for the deathmatch bit. Coop isn't set, as the starts
  // of players 2 to 4 are missing.
  EXPECT_EQ(f.modes, SinglePlayer | veldrun::Deathmatch);
}

TEST(MapAnalysis, CategoriesBeyondTheCatalogueMarkersAndTables) {
  // Puts two classifications next to each other on the same things: the play counters, which know
  // ZDoom's and MBF's numbers, and the veldrun catalogue, which lists those as unknown. A change
  // to one of them should leave the other's expectation alone.
  const MapFacts f = doomMapWithThings({{1, 7},
                                        {14, 7},
                                        {87, 7},
                                        {5001, 7},
                                        {9001, 7},
                                        {4001, 7},
                                        {12345, 7},
                                        {9051, 7},
                                        {5010, 7},
                                        {5050, 7},
                                        {83, 7},
                                        {72, 7},
                                        {2015, 7},
                                        {2019, 7},
                                        {9100, 7},
                                        {9037, 7},
                                        {58, 7}});
  // Stealth arch-vile: a boss as the arch-vile it looks like; marine, beta lost soul, spectre: monsters.
  expectPlay(f, Single, 1,
             {{Engine, 5},
              {Unknown, 1},
              {Bosses, 1},
              {Weapons, 1},
              {Misc, 2},
              {Bonus, 3},
              {Monsters, 3},
              {MonsterHp, 700 + 100 + 100 + 150},
              {Health, 200},
              {Armor, 200 + 1 + 200},
              {Kills, 4},    // the stealth arch-vile, Commander Keen, the marine and the spectre
              {Items, 2}});  // the megasphere and the armor bonus
  ASSERT_TRUE(f.things);
  // Nine types are unknown to the catalogue, whereas the play counters above have a single
  // Unknown. The difference is the types the wider tables recognise.
  EXPECT_EQ(f.things->unknownTypes,
            (std::map<std::int16_t, std::uint64_t>{
                {4001, 1}, {5001, 1}, {5010, 1}, {5050, 1}, {9001, 1}, {9037, 1}, {9051, 1}, {9100, 1}, {12345, 1}}));
  using Column = std::array<std::uint64_t, 8>;
  // The monster is the spectre (58). Bonus holds the megasphere, the armor bonus and the blue
  // armor, misc Commander Keen, which makes 5; the types listed as unknown above aren't in that
  // total.
  EXPECT_EQ(f.things->counts[S12], (Column{0, 1, 0, 0, 3, 0, 1, 5}));
}

// What the intermission's K and I count, one thing at a time.
TEST(MapAnalysis, KillsAndItemsAreTheThingsWithTheGamesCountFlags) {
  // Kills and items are checked separately from the category counters, because the two can
  // disagree: the boss brain is a boss and no kill, Commander Keen is a decoration and a kill.
  struct Case {
    std::int16_t type;
    std::uint16_t flags;
    std::uint64_t kills, items;
  };
  const Case cases[] = {
      {3001, 7, 1, 0},              // imp
      {3006, 7, 0, 0},              // lost soul: no count-kill flag
      {88, 7, 0, 0},                // boss brain: a boss, but no kill
      {72, 7, 1, 0},                // Commander Keen: a decoration to veldrun, a kill to the game
      {72, 7 | 128, 0, 0},          // a friend is never a kill
      {3001, 7 | 128, 0, 0},        // the same for a monster
      {3001, 7 | 128 | 256, 1, 0},  // 128 beside 256 is junk: an enemy
      {888, 7, 1, 0},               // MBF's dog
      {9037, 7, 0, 0},              // beta lost soul
      {9055, 7, 1, 0},              // stealth demon
      {2014, 7, 0, 1},              // health bonus
      {2015, 7, 0, 1},              // armor bonus
      {2013, 7, 0, 1},              // soulsphere
      {83, 7, 0, 1},                // megasphere
      {2022, 7, 0, 1},              // invulnerability
      {2023, 7, 0, 1},              // berserk
      {2024, 7, 0, 1},              // partial invisibility
      {2026, 7, 0, 1},              // computer map
      {2045, 7, 0, 1},              // light amplification visor
      {2025, 7, 0, 0},              // radiation suit
      {2011, 7, 0, 0},              // stimpack
      {2019, 7, 0, 0},              // blue armor
      {5, 7, 0, 0},                 // blue keycard
      {2001, 7, 0, 0},              // shotgun
  };
  for (const Case& c : cases) {
    const MapFacts f = doomMapWithThings({{1, 7}, {c.type, c.flags}});
    // None of the flags used in the table excludes a mode, so the same numbers must come out for
    // all three. Index 0 is skill 1, which flag 7 includes.
    for (PlayMode mode : {Single, Coop, Deathmatch}) {
      const SkillPlay& play = f.play[static_cast<std::size_t>(mode)][0];
      EXPECT_EQ(play[static_cast<std::size_t>(Kills)], c.kills) << c.type << " flags " << c.flags;
      EXPECT_EQ(play[static_cast<std::size_t>(Items)], c.items) << c.type << " flags " << c.flags;
    }
  }
  // Only the skills and modes a thing spawns in count it.
  const MapFacts f = doomMapWithThings({{1, 7}, {3001, 4 | 16}, {2014, 1 | 32}});
  expectPlay(f, Single, 4, {});
  expectPlay(f, Coop, 4, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
  expectPlay(f, Coop, 1, {{Bonus, 1}, {Health, 1}, {Items, 1}});
  expectPlay(f, Deathmatch, 1, {});
}

TEST(GameThings, TheTableNumbersThingsAsDehackedDoesAndAgreesWithTheCatalogue) {
  // DEHACKED numbers its things from 1, while the table is indexed from 0. Writing the index as
  // "12 - 1" keeps the number a patch would use visible. The order of the table is part of its
  // contract, since patches address entries by it.
  const auto& entries = GameThings::original().entries();
  ASSERT_EQ(entries.size(), 146u);
  EXPECT_EQ(entries[12 - 1].editorNumber, 3001);  // Thing 12, the imp
  EXPECT_EQ(entries[31 - 1].editorNumber, 2035);  // the barrel
  EXPECT_EQ(entries[63 - 1].editorNumber, 83);    // the megasphere
  EXPECT_EQ(entries[137 - 1].editorNumber, 81);   // DOOM's last
  EXPECT_EQ(entries[140 - 1].editorNumber, 888);  // MBF's dog
  // Two entries of one number: the later one spawns, as in dsda-doom.
  const std::vector<ThingPatch> zombiemanAsImp = {{2, 3001, std::nullopt, std::nullopt}};
  const GameThings patched(zombiemanAsImp);
  // Comparing addresses proves which entry was chosen, as two entries now carry 3001. Entry 12
  // comes after entry 2 and wins. The zombieman's old number 3004 has no entry left, so the lookup
  // gives null.
  EXPECT_EQ(patched.spawnedBy(3001), &patched.entries()[12 - 1]);
  EXPECT_EQ(patched.spawnedBy(3004), nullptr);
  // Unpatched, the table gives every type the kind the catalogue rules give it.
  for (const GameThing& entry : entries) {
    // Entries with a negative editor number can't be placed in a map, so there is no type to
    // classify.
    if (entry.editorNumber < 0) continue;
    // One call classifies by the catalogue rules alone, the other through the unpatched table.
    // They must agree field by field, or loading a file with an empty patch would change its
    // counts.
    const ThingKind plain = classifyThing(entry.editorNumber);
    const ThingKind tabled = classifyThing(entry.editorNumber, GameThings::original());
    EXPECT_EQ(plain.counter, tabled.counter) << entry.editorNumber;
    EXPECT_EQ(plain.hitPoints, tabled.hitPoints) << entry.editorNumber;
    EXPECT_EQ(plain.countsKill, tabled.countsKill) << entry.editorNumber;
    EXPECT_EQ(plain.countsItem, tabled.countsItem) << entry.editorNumber;
    EXPECT_EQ(plain.notInDeathmatch, tabled.notInDeathmatch) << entry.editorNumber;
  }
}

// DEHACKED's Thing blocks, applied before the things are counted.
TEST(MapAnalysis, DehackedThingsChangeKillsItemsHitPointsAndDeathmatchKeys) {
  // Bit 0x400000 marks a kill, 0x800000 an item and 0x40000000 a friend. Bits replace the old ones
  // as a whole: the health bonus gets 0x1 and so loses its item flag, and the keycard gets 0x1 and
  // so loses the one that kept it out of deathmatch.
  const std::vector<ThingPatch> patches = {
      {12, 20000, std::nullopt, std::nullopt},      // the imp moves to 20000: 3001 spawns nothing
      {2, std::nullopt, 10, std::nullopt},          // the zombieman has 10 hit points
      {46, std::nullopt, std::nullopt, 0x1},        // the health bonus is no item
      {31, std::nullopt, std::nullopt, 0x400006},   // the barrel counts as a kill
      {3, std::nullopt, std::nullopt, 0x40400006},  // the shotgun guy is a friend
      {48, std::nullopt, std::nullopt, 0x1},        // the blue keycard spawns in deathmatch
      {150, 20001, 40, 0x800001},                   // an extra thing: an item
      {151, 20002, std::nullopt, 0},                // another, counting nothing
  };
  const GameThings things(patches);
  const std::string wad = wadWithMap(
      "MAP01",
      {test::thingsLump(
           {{1, 7}, {3001, 7}, {20000, 7}, {3004, 7}, {2014, 7}, {2035, 7}, {9, 7}, {5, 7}, {20001, 7}, {20002, 7}}),
       test::linedefsLump({{0, 1, 0, 11}}), "", test::vertexesLump({{0, 0}, {64, 0}}), test::sectorsLump({0})});
  platform::MemoryFile file(wad);
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 1u);
  FileContext context;
  // The context holds a plain pointer, so the patched table has to outlive the analysis.
  context.things = &things;
  const MapFacts f = analyseMap(file, found[0], context);
  // Monsters: 3001 by its number (spawning nothing), 20000 (the imp's flags), the zombieman;
  // the shotgun guy is a friend. Bonus: the health bonus and 20001; 20002 is unknown.
  const Counts single = {{Monsters, 3}, {Friends, 1},         {Bonus, 2},  {Misc, 1},  {Keys, 1},
                         {Unknown, 1},  {MonsterHp, 60 + 10}, {Health, 1}, {Kills, 3}, {Items, 1}};
  expectPlay(f, Single, 1, single);
  // Deathmatch equals single player because the patched keycard now spawns there; without that
  // patch Keys would be zero.
  Counts deathmatch = single;
  expectPlay(f, Deathmatch, 1, deathmatch);
  // Without the patches: the imp is a kill, 20000 to 20002 unknown, the keycard not in deathmatch.
  const MapFacts plain = analyseMap(file, found[0]);
  expectPlay(plain, Deathmatch, 1,
             {{Monsters, 3},
              {Bonus, 1},
              {Misc, 1},
              {Unknown, 3},
              {MonsterHp, 60 + 20 + 30},
              {Health, 1},
              {Kills, 3},
              {Items, 1}});
}

// Boss deaths as the engines end maps: one boss, in a map of the given name, with no exit line.
TEST(MapAnalysis, BossDeathsEndTheMapsTheEnginesEndWithThem) {
  // bossActions has three states: nullopt when UMAPINFO says nothing and the engine's own rules
  // hold, an empty list for a cleared bossaction, and a list of thing type and line special. Once
  // the list is present, even empty, it replaces the built-in boss deaths but not the boss
  // brain's.
  struct Case {
    const char* map;
    std::int16_t boss;
    std::uint16_t flags;
    std::optional<std::vector<BossAction>> bossActions;
    std::vector<std::string> evidence;
  };
  const Case cases[] = {
      {"E2M8", 16, 7, std::nullopt, {"boss death: cyberdemon"}},
      {"E2M8", 7, 7, std::nullopt, {}},  // only the cyberdemon's death ends E2M8
      {"E3M8", 7, 4, std::nullopt, {"boss death: spider mastermind"}},
      {"E1M8", 3003, 7, std::nullopt, {}},  // the barons open the way
      {"E4M6", 16, 7, std::nullopt, {}},
      {"E4M8", 7, 7, std::nullopt, {}},
      {"E5M8", 67, 7, std::nullopt, {"boss death: mancubus"}},
      {"E5M8", 69, 7, std::nullopt, {}},  // a hell knight calls no boss action
      {"E2M7", 16, 7, std::nullopt, {}},
      {"MAP08", 16, 7, std::nullopt, {}},  // DOOM II: only MAP07, which opens the way
      {"MAP07", 67, 7, std::nullopt, {}},
      {"MAP30", 88, 7, std::nullopt, {"boss brain death"}},
      {"E1M1", 88, 7, std::vector<BossAction>{}, {"boss brain death"}},  // a bossaction does not change the brain
      {"E2M8", 16, 0, std::nullopt, {}},                                 // a cyberdemon that never spawns
      {"E2M8", 16, 7, std::vector<BossAction>{}, {}},                    // bossaction = clear
      {"E2M8", 16, 7, std::vector<BossAction>{{16, 23}}, {}},            // not an exit special
      {"MAP07", 67, 7, std::vector<BossAction>{{67, 52}}, {"UMAPINFO bossaction 52"}},
      {"MAP01", 69, 7, std::vector<BossAction>{{-1, 11}}, {}},  // a type whose death calls nothing
  };
  for (const Case& c : cases) {
    // The map is built by hand and the things go directly into a MapTally, so no WAD and no lumps
    // are needed. The header and the name are both set, since the map name decides which boss
    // rules apply.
    FoundMap map;
    map.header = MapLump{0, named(c.map)};
    map.name = c.map;
    MapTally tally(map);
    tally.setBossActions(c.bossActions);
    // The player start is added as in a real map, with the boss as the second thing. With flags 0
    // the boss spawns at no skill, and then its death can't end the map.
    tally.doomThing(1, 7);
    tally.doomThing(c.boss, c.flags);
    const MapFacts f = tally.finish();
    EXPECT_EQ(f.exitEvidence, c.evidence) << c.map << " " << c.boss;
    // No line or sector is fed in, so the exit must come from the boss evidence and from nothing
    // else: no evidence means an exit of false.
    EXPECT_EQ(f.exit, !c.evidence.empty()) << c.map << " " << c.boss;
  }
}

// A little-endian word of compiled ACS.
std::string acsWord(std::uint32_t value) {
  std::string bytes(4, '\0');
  // The lowest byte goes first whatever the byte order of the machine. For 243 the bytes are F3 00
  // 00 00.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A lump of the given format ("ACS\0", "ACSE", "ACSe") holding the code, then its directory
// (or chunks, here a LOAD chunk naming the libraries).
std::string behaviorLump(const std::string& format, const std::string& code, const std::string& libraries = {}) {
  // The word after the four-byte signature is the offset of the directory. Code begins at byte 8,
  // so four words of code give 8 + 16 = 24. The code length needn't be a multiple of four, as the
  // one-byte forms show.
  std::string lump = format + acsWord(static_cast<std::uint32_t>(8 + code.size())) + code;
  // The LOAD chunk has its name, its length in bytes and then library names ended by NULs. It
  // stands where the offset points, just behind the code.
  if (!libraries.empty()) lump += "LOAD" + acsWord(static_cast<std::uint32_t>(libraries.size())) + libraries;
  return lump + acsWord(0);
}

TEST(BehaviorScan, FindsTheExitSpecialsScriptsCallInEachFormat) {
  // The set holds exit specials alone, so a script that calls some other special gives an empty
  // set and not that special's number.
  struct Case {
    const char* what;
    std::string lump;
    std::set<std::int64_t> specials;
  };
  // The scan has to follow instructions and not look for numbers. In the first row the words 3 and
  // 0 push a number, then 4 calls special 243. In the row with 3 and 243 the same 243 is the
  // pushed number, and no exit may be reported.
  const Case cases[] = {
      // LSPEC1 243 (Exit_Normal), with its argument pushed before it.
      {"Hexen format",
       behaviorLump(std::string("ACS\0", 4), acsWord(3) + acsWord(0) + acsWord(4) + acsWord(243)),
       {243}},
      {"direct form",
       behaviorLump("ACSE", acsWord(13) + acsWord(74) + acsWord(1) + acsWord(0) + acsWord(0) + acsWord(0) + acsWord(0)),
       {74}},
      {"one-byte p-codes", behaviorLump("ACSe", std::string("\x03\x00\x00\x00\x00\x04\xf4", 7)), {244}},
      {"byte direct form", behaviorLump("ACSe", std::string("\xa8\x4b\x01", 3)), {75}},
      {"other specials", behaviorLump("ACSE", acsWord(5) + acsWord(80) + acsWord(4) + acsWord(12)), {}},
      {"the pushed number is no call", behaviorLump("ACSE", acsWord(3) + acsWord(243)), {}},
      {"not compiled ACS", std::string("XYZ\0") + acsWord(8), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scanBehavior(c.lump).exitSpecials, c.specials) << c.what;
  // The 14 bytes hold two names, each closed by a NUL: 7 + 1 and 5 + 1. They come back in the
  // order of the chunk.
  EXPECT_EQ(scanBehavior(behaviorLump("ACSE", acsWord(0), std::string("EXITLIB\0OTHER\0", 14))).libraries,
            (std::vector<std::string>{"EXITLIB", "OTHER"}));
}

TEST(MapAnalysis, HexenThingSpecialsAndScriptsAreExitsWithTheirEvidence) {
  // A map whose only exits are a thing's special and a library's script.
  std::string things = test::hexenThingsLump({{1, 7 | 256}, {3001, 7 | 256}});
  // A Hexen thing takes 20 bytes, so the imp, the second thing, begins at 20. Its flags are at
  // bytes 12 and 13 of the record and its special at 14.
  things[20 + 14] = static_cast<char>(243);  // the imp runs Exit_Normal when it dies
  const std::string behavior = behaviorLump("ACSE", acsWord(0), std::string("EXITLIB\0", 8));
  WadBuilder wad;
  // The line's special 80 isn't an exit, which leaves the thing and the library's script as the
  // places where one can be found.
  wad.lump("MAP01").lump("THINGS", things).lump("LINEDEFS", test::hexenLinedefsLump({{0, 1, 0, 80}}));
  wad.lump("SIDEDEFS").lump("VERTEXES", test::vertexesLump({{0, 0}, {8, 8}})).lump("SECTORS", test::sectorsLump({0}));
  wad.lump("BEHAVIOR", behavior);
  platform::MemoryFile file(wad.build());
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 1u);
  FileContext context;
  std::vector<std::string> asked;
  // The analysis asks for a library by name when a BEHAVIOR lump loads one; nullopt would mean
  // that there is none. The names are recorded so that the test can check that EXITLIB, and
  // nothing else, was asked for.
  context.library = [&](std::string_view name) -> std::optional<std::string> {
    asked.emplace_back(name);
    return behaviorLump("ACSE", acsWord(4) + acsWord(244));
  };
  const MapFacts f = analyseMap(file, found[0], context);
  EXPECT_EQ(f.exit, true);
  // The map's own BEHAVIOR calls no exit, so the 244 must come from the library. The two pieces of
  // evidence say where they were found, a script and a thing.
  EXPECT_EQ(f.exitEvidence, (std::vector<std::string>{"script special 244", "thing special 243"}));
  EXPECT_EQ(asked, std::vector<std::string>{"EXITLIB"});
  // Without the library, and with the thing's special on a thing that never spawns: no exit.
  things[20 + 12] = 0;
  things[20 + 13] = 0;
  WadBuilder bare;
  bare.lump("MAP01").lump("THINGS", things).lump("LINEDEFS", test::hexenLinedefsLump({{0, 1, 0, 80}}));
  bare.lump("BEHAVIOR", behavior);
  platform::MemoryFile bareFile(bare.build());
  // Called without a context, the analysis has no way to reach EXITLIB. The map then has a
  // definite exit of false, with no evidence.
  const MapFacts none = analyseMap(bareFile, test::findMaps(bareFile).at(0));
  EXPECT_EQ(none.exit, false);
  EXPECT_TRUE(none.exitEvidence.empty());
}

TEST(MapAnalysis, DeathmatchStartsAndPlayerStartWarnings) {
  struct Case {
    std::vector<Thing> things;
    std::uint16_t modes;
    std::vector<std::string> warnings;
  };
  // A player 1 start is put first, so that the row differs from its neighbours in the number of
  // deathmatch starts and in nothing else.
  const auto withDeathmatchStarts = [](std::size_t n) {
    std::vector<Thing> things{{1, 7}};
    things.insert(things.end(), n, Thing{11, 7});
    return things;
  };
  // The rows stand on both sides of the two limits: 3 and 4 for the deathmatch mode bit, 10 and 11
  // for the warning. Above 10 the mode bit stays set. Coop needs the starts of players 1 to 4, and
  // a map without player 1 has no mode at all.
  const Case cases[] = {
      {withDeathmatchStarts(4), SinglePlayer | veldrun::Deathmatch, {}},
      {withDeathmatchStarts(3), SinglePlayer, {"fewer than 4 deathmatch starts"}},
      {withDeathmatchStarts(10), SinglePlayer | veldrun::Deathmatch, {}},
      {withDeathmatchStarts(11), SinglePlayer | veldrun::Deathmatch, {"more than 10 deathmatch starts"}},
      {{{1, 7}, {2, 7}, {3, 7}, {4, 7}}, SinglePlayer | Cooperative, {}},
      {{{2, 7}, {3, 7}}, 0, {"no player 1 start"}},
  };
  // The same things in Hexen format and as a UDMF map, which count their own starts; each with
  // an exit of its rules.
  const auto hexenMapWithThings = [](const std::vector<Thing>& things) {
    std::vector<test::HexenThing> hexen;
    // 0x700 is 256, 512 and 1024 together. Doom things carry no such bits, and in Hexen format a
    // thing without them would spawn in no mode.
    for (const Thing& t : things) hexen.push_back({t.type, static_cast<std::uint16_t>(t.flags | 0x700)});
    return onlyMap(wadWithMap("MAP01", {test::hexenThingsLump(hexen), test::hexenLinedefsLump({{0, 1, 0, 243}}), "",
                                        test::vertexesLump({{0, 0}, {64, 0}}), test::sectorsLump({0}), true}));
  };
  const auto udmfMapWithThings = [](const std::vector<Thing>& things) {
    // UDMF keys not written are false, so the five skills and three modes are spelled out for each
    // thing. The flags of the Doom thing aren't translated; its rows use 7, which means the same.
    std::string textmap = "namespace = \"zdoom\";\n";
    for (const Thing& t : things)
      textmap += "thing { type = " + std::to_string(t.type) +
                 "; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true; single = true; "
                 "coop = true; dm = true; }\n";
    textmap +=
        "vertex { x = 0; y = 0; }\nvertex { x = 64; y = 0; }\nlinedef { v1 = 0; v2 = 1; sidefront = 0; "
        "special = 243; }\nsidedef { sector = 0; }\nsector { }\n";
    return onlyMap(WadBuilder().udmfMap("MAP01", textmap).build());
  };
  for (const Case& c : cases) {
    // All three formats are analysed for each row, and modes, warnings and start counts must be
    // the same. A rule changed in one format's path and not in the others shows up here under the
    // format's name.
    const std::pair<const char*, MapFacts> formats[] = {{"doom", doomMapWithThings(c.things)},
                                                        {"hexen", hexenMapWithThings(c.things)},
                                                        {"udmf", udmfMapWithThings(c.things)}};
    for (const auto& [format, f] : formats) {
      EXPECT_EQ(f.modes, c.modes) << format << ", " << c.things.size() << " things";
      EXPECT_EQ(f.warnings, c.warnings) << format << ", " << c.things.size() << " things";
      // The expected number is counted from the row's own things, so it needs no column in the
      // table.
      EXPECT_EQ(f.starts.deathmatch,
                static_cast<std::uint64_t>(
                    std::count_if(c.things.begin(), c.things.end(), [](const Thing& t) { return t.type == 11; })))
          << format;
    }
  }
}

// ---- secrets, exits, compat -----------------------------------------------------------

TEST(MapAnalysis, SecretsAndExitsUnderTheDoomAndHexenRules) {
  // One line special and a few sector specials under one of the two rule sets. Doom's and Hexen's
  // numbers overlap with different meanings, which is why the same number can appear with both
  // values of hexen.
  struct Case {
    bool hexen;
    std::uint16_t lineSpecial;
    std::vector<std::uint16_t> sectorSpecials;
    std::uint64_t secrets;
    bool exit;
  };
  // In Doom format from 32 up the secret is bit 128: 128, 137 (128 + 9) and 160 (128 + 32) make
  // three, while 32 alone makes none. In Hexen format the secret is bit 1024, and the low part
  // still decides the exit: 75 | 1024 is one secret and an exit.
  const Case cases[] = {
      {false, 0, {9, 1, 32}, 1, false},
      {false, 0, {128, 137, 160, 1024}, 3, false},  // Boom's bit 128 from 32 up; 1024 is no Doom secret
      {false, 11, {0}, 0, true},
      {false, 51, {0}, 0, true},
      {false, 52, {0}, 0, true},
      {false, 124, {0}, 0, true},
      {false, 197, {0}, 0, true},
      {false, 198, {0}, 0, true},
      {false, 12, {0}, 0, false},
      {false, 243, {0}, 0, false},
      {false, 0, {11}, 0, true},
      {false, 0, {4096 | 64}, 0, true},
      {false, 0, {4096 | 96}, 0, true},  // MBF21 exit damage
      {false, 0, {4096 | 32}, 0, false},
      {false, 0, {64}, 0, false},
      {true, 0, {1024, 9, 128}, 1, false},
      {true, 74, {0}, 0, true},
      {true, 75, {0}, 0, true},
      {true, 243, {0}, 0, true},
      {true, 244, {0}, 0, true},
      {true, 11, {0}, 0, false},
      {true, 0, {75 | 1024}, 1, true},
      {true, 0, {11}, 0, false},
  };
  for (const Case& c : cases) {
    const std::string lines =
        c.hexen ? test::hexenLinedefsLump({{0, 1, 0, c.lineSpecial}}) : test::linedefsLump({{0, 1, 0, c.lineSpecial}});
    // The player start is written in the format of the map; the Hexen one needs 256 to be present
    // in single player.
    const std::string things = c.hexen ? test::hexenThingsLump({{1, 7 | 256}}) : test::thingsLump({{1, 7}});
    const MapFacts f = onlyMap(wadWithMap("MAP01", {things, lines, "", test::vertexesLump({{0, 0}, {1, 0}}),
                                                    test::sectorsLump(c.sectorSpecials), c.hexen}));
    const std::string what = std::string(c.hexen ? "hexen" : "doom") + " line " + std::to_string(c.lineSpecial) +
                             " sector " + std::to_string(c.sectorSpecials.front());
    EXPECT_EQ(f.secrets, c.secrets) << what;
    EXPECT_EQ(f.exit, c.exit) << what;
    // With an exit the list has to be empty, which also shows that none of the specials tried
    // gives a warning of its own.
    EXPECT_EQ(f.warnings.empty(), c.exit) << what;  // "no exit" and nothing else
  }
}

// Feeds one feature at a time and compares the level together with the evidence behind it. Where a
// map has features of different families the higher level wins, as in the row with thing 9050 and
// thing 5001, which ends at Zdoom and still lists both.
TEST(MapAnalysis, CompatLevelsWithOneEvidencePerKindAndMap) {
  struct Case {
    std::vector<Linedef> lines;
    std::vector<std::uint16_t> sectors;
    std::vector<Thing> things;
    CompatLevel level;
    std::vector<std::string> evidence;
  };
  // Evidence is told apart by kind and number: 242 twice gives one line and 243 another, but two
  // generalized specials, 12160 and 32767, share a line that names no number. Sector 8192 gives
  // two lines, since it's both a generalized type and an MBF21 bit.
  const Case cases[] = {
      {{{0, 1, 512, 0}}, {0}, {}, CompatLevel::Boom, {"linedef flag 512 in MAP01"}},
      {{{0, 1, 4096, 0}}, {0}, {}, CompatLevel::Mbf21, {"linedef flag 4096 in MAP01"}},
      {{{0, 1, 8192 | 2048, 0}}, {0}, {}, CompatLevel::Vanilla, {}},  // 2048 marks the high flags as junk
      {{{0, 1, 0, 1025}}, {0}, {}, CompatLevel::Mbf21, {"linedef special 1025 in MAP01"}},
      {{{0, 1, 0, 272}}, {0}, {}, CompatLevel::Mbf, {"linedef special 272 in MAP01"}},
      {{{0, 1, 0, 12160}, {0, 1, 0, 32767}}, {0}, {}, CompatLevel::Boom, {"generalized linedef special in MAP01"}},
      {{{0, 1, 0, 141}, {0, 1, 0, 270}}, {0}, {}, CompatLevel::Vanilla, {}},
      {{{0, 1, 0, 242}, {0, 1, 0, 243}, {0, 1, 0, 242}},
       {0},
       {},
       CompatLevel::Boom,
       {"linedef special 242 in MAP01", "linedef special 243 in MAP01"}},
      {{}, {8192}, {}, CompatLevel::Mbf21, {"generalized sector special in MAP01", "sector special bit 8192 in MAP01"}},
      {{}, {33, 40}, {}, CompatLevel::Boom, {"generalized sector special in MAP01"}},
      {{}, {0}, {{5001, 7}, {5002, 7}}, CompatLevel::Boom, {"thing 5001 in MAP01", "thing 5002 in MAP01"}},
      {{}, {0}, {{9050, 7}, {5001, 7}}, CompatLevel::Zdoom, {"thing 9050 in MAP01", "thing 5001 in MAP01"}},
      // Things that spawn in no skill or no mode are never looked up: no evidence of anything.
      {{}, {0}, {{9001, 0}, {5001, 16 | 32 | 64 | 7}, {888, 128}, {3001, 32}}, CompatLevel::Vanilla, {}},
      // Doom Builder's camera is an editor's marker, whatever its flags.
      {{}, {0}, {{32000, 7}, {32000, 0}}, CompatLevel::Vanilla, {}},
  };
  for (const Case& c : cases) {
    // The player start goes in front of the row's things. Its flags are plain, so it adds no
    // evidence.
    std::vector<Thing> things{{1, 7}};
    things.insert(things.end(), c.things.begin(), c.things.end());
    const MapFacts f =
        onlyMap(wadWithMap("MAP01", {test::thingsLump(things), test::linedefsLump(c.lines), "",
                                     test::vertexesLump({{0, 0}, {1, 0}}), test::sectorsLump(c.sectors)}));
    EXPECT_EQ(f.compat.level, c.level) << (c.evidence.empty() ? "vanilla" : c.evidence.front());
    EXPECT_EQ(f.compat.evidence, c.evidence);
  }

  // A level without a header still names where the evidence was seen.
  const auto headerless = analyseWad(WadBuilder().lump("THINGS", test::thingsLump({{1, 7}, {3001, 7 | 32}})).build());
  ASSERT_EQ(headerless.size(), 1u);
  EXPECT_EQ(headerless[0].facts.compat.evidence,
            (std::vector<std::string>{"thing flag 32 in the level without a name"}));
  EXPECT_EQ(headerless[0].facts.warnings,
            (std::vector<std::string>{"things lump without a map header",
                                      "no nodes: only ports that build nodes (GZDoom, Woof) load it", "no exit"}));
}

TEST(MapAnalysis, ThingsThatNeverSpawnStillCountWhereTheyWouldAndTheCameraStaysEngine) {
  // The camera with all skills is counted as Engine. Thing 9001 has flags 0 and spawns at no
  // skill, so it's missing from Engine and, unlike a spawning one, gives no ZDoom evidence.
  const MapFacts f = doomMapWithThings({{1, 7}, {32000, 7}, {9001, 0}});
  expectPlay(f, Single, 3, {{Engine, 1}});
  EXPECT_EQ(f.compat.evidence, std::vector<std::string>{});
}

// ---- nodes and the limits of vanilla ----------------------------------------------------

struct NodeLumps {
  // nullopt leaves the lump out of the WAD, while an empty string writes a lump of zero bytes. The
  // analysis tells the two apart for BLOCKMAP, "no BLOCKMAP" against "empty BLOCKMAP".
  std::optional<std::string> segs, ssectors, nodes, blockmap;
};

// MAP01: a player start, an exit line, and the given node and blockmap lumps where present.
MapFacts mapWithNodes(const NodeLumps& lumps, const std::string& sidedefs = "") {
  // Like wadWithMap, but without its filler for nodes and blockmap, since those lumps are what is
  // tested. The sidedefs are a parameter so that a test can go past a count limit with them.
  WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", test::thingsLump({{1, 7}})).lump("LINEDEFS", test::linedefsLump({{0, 1, 0, 11}}));
  wad.lump("SIDEDEFS", sidedefs).lump("VERTEXES", test::vertexesLump({{0, 0}, {64, 0}}));
  if (lumps.segs) wad.lump("SEGS", *lumps.segs);
  if (lumps.ssectors) wad.lump("SSECTORS", *lumps.ssectors);
  if (lumps.nodes) wad.lump("NODES", *lumps.nodes);
  wad.lump("SECTORS", test::sectorsLump({0}));
  if (lumps.blockmap) wad.lump("BLOCKMAP", *lumps.blockmap);
  return onlyMap(wad.build());
}

// Shared by the two rows without a node tree, one with empty lumps and one with none, which must
// give the same warning.
const std::string noNodesWarning = "no nodes: only ports that build nodes (GZDoom, Woof) load it";

TEST(MapAnalysis, NodeFormatByTheFirstBytesOfItsLumpsInDsdaDoomsOrder) {
  const std::string seg(12, '\0'), subsector(4, '\0'), node(28, '\0'), blockmap(8, '\0');
  // The DeepBSP signature is eight bytes, "xNd4" and four zeros, in front of the nodes. A row
  // below has 1 in place of the first zero, and that lump must be taken for vanilla nodes.
  const std::string deep = std::string("xNd4", 4) + std::string(4, '\0') + node;
  struct Case {
    const char* what;
    NodeLumps lumps;
    NodeFormat nodes;
    std::vector<std::string> evidence;
    std::vector<std::string> warnings;
  };
  // Signatures are looked for in a fixed order, and the rows with two candidates pin it down: XGLN
  // in SSECTORS beats XNOD in NODES. A similar word that isn't a known signature, XGL4, leaves the
  // format at Vanilla.
  const std::vector<Case> cases = {
      {"vanilla", {seg, subsector, node, blockmap}, NodeFormat::Vanilla, {}, {}},
      {"zdoom", {"", "", "XNOD" + node, blockmap}, NodeFormat::Zdoom, {"zdoom nodes in MAP01"}, {}},
      {"compressed",
       {"", "", "ZNOD" + node, blockmap},
       NodeFormat::ZdoomCompressed,
       {"zdoom-compressed nodes in MAP01"},
       {}},
      {"deepbsp", {seg, subsector, deep, blockmap}, NodeFormat::DeepBsp, {"deepbsp nodes in MAP01"}, {}},
      {"xNd4 without its zeros", {seg, subsector, "xNd4\x01" + node, blockmap}, NodeFormat::Vanilla, {}, {}},
      // The GL signature in SSECTORS is checked before NODES.
      {"gl before xnod",
       {"", "XGLN" + subsector, "XNOD" + node, blockmap},
       NodeFormat::ZdoomGl,
       {"zdoom-gl nodes in MAP01"},
       {}},
      {"zgl3", {"", "ZGL3", "", blockmap}, NodeFormat::ZdoomGl, {"zdoom-gl nodes in MAP01"}, {}},
      {"xgl4 is no signature", {seg, "XGL4", node, blockmap}, NodeFormat::Vanilla, {}, {}},
      // No tree at all: a warning, and the missing BLOCKMAP tells nothing more.
      {"none", {"", "", "", std::nullopt}, NodeFormat::None, {}, {noNodesWarning}},
      {"missing", {}, NodeFormat::None, {}, {noNodesWarning}},
      {"segs alone", {seg, std::nullopt, std::nullopt, blockmap}, NodeFormat::Vanilla, {}, {}},
      {"no blockmap", {seg, subsector, node, std::nullopt}, NodeFormat::Vanilla, {"no BLOCKMAP in MAP01"}, {}},
      {"empty blockmap", {seg, subsector, node, ""}, NodeFormat::Vanilla, {"empty BLOCKMAP in MAP01"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MapFacts f = mapWithNodes(c.lumps);
    EXPECT_EQ(f.nodes, c.nodes);
    EXPECT_EQ(f.compat.evidence, c.evidence);
    // Whatever these rows can show, foreign nodes or a blockmap that is missing or empty, needs a
    // limit-removing port and nothing higher. So the level follows from whether there is evidence.
    EXPECT_EQ(f.compat.level, c.evidence.empty() ? CompatLevel::Vanilla : CompatLevel::LimitRemoving);
    EXPECT_EQ(f.warnings, c.warnings);
  }
}

TEST(MapAnalysis, CountsAndBlockmapOffsetsPastVanillasSignedLimits) {
  const std::string seg(12, '\0'), subsector(4, '\0'), node(28, '\0');
  // One block whose list lies past 32,767 words, in a lump long enough to hold it.
  const auto blockmapPointingAt = [](std::uint16_t offset) {
    // Origin 0, 0, then one column and one row, then the offset of the single block's list. The
    // 80,000 zero bytes are 40,000 words behind a header of 5, so word 40000 still lies inside the
    // lump.
    return test::little16(0) + test::little16(0) + test::little16(1) + test::little16(1) + test::little16(offset) +
           std::string(2 * 40000, '\0');
  };
  const MapFacts far = mapWithNodes({seg, subsector, node, blockmapPointingAt(40000)});
  EXPECT_EQ(far.compat.evidence, std::vector<std::string>{"BLOCKMAP offset past 32767 words in MAP01"});
  EXPECT_EQ(far.compat.level, CompatLevel::LimitRemoving);
  // 32767 is the largest value of a signed 16-bit word, so it must pass; anything above would be
  // read as negative by vanilla.
  EXPECT_TRUE(mapWithNodes({seg, subsector, node, blockmapPointingAt(32767)}).compat.evidence.empty());

  const std::string blockmap(8, '\0');
  // A sidedef takes 30 bytes, so this is one record more than a signed 16-bit index allows. The
  // next check takes one record away and must find nothing.
  EXPECT_EQ(mapWithNodes({seg, subsector, node, blockmap}, std::string(32768 * 30, '\0')).compat.evidence,
            std::vector<std::string>{"32768 sidedefs in MAP01"});
  EXPECT_TRUE(mapWithNodes({seg, subsector, node, blockmap}, std::string(32767 * 30, '\0')).compat.evidence.empty());
  // Vanilla nodes count their segs, subsectors and nodes; ZDoom's hold their own.
  EXPECT_EQ(
      mapWithNodes({std::string(32768 * 12, '\0'), subsector, std::string(32768 * 28, '\0'), blockmap}).compat.evidence,
      (std::vector<std::string>{"32768 segs in MAP01", "32768 nodes in MAP01"}));
  // The same 32768 segs again, but with ZDoom nodes. Their tree has its own segs, so the size of
  // the SEGS lump must not be held against the map.
  EXPECT_EQ(mapWithNodes({std::string(32768 * 12, '\0'), subsector, "XNOD" + node, blockmap}).compat.evidence,
            std::vector<std::string>{"zdoom nodes in MAP01"});
}

// ---- Doom 64 ----------------------------------------------------------------------------

// A Doom 64 EX map: vertices in 16.16 fixed point, 16-byte linedefs whose flags reach bits
// that mean MBF21's in Doom format, 14-byte things, and the LEAFS, LIGHTS and MACROS lumps.
std::string doom64Wad(const std::string& ownLump) {
  // The cast to unsigned comes before the shift, which keeps the shift of a negative number well
  // defined. -64 becomes 0xFFC00000, the 16.16 form of -64.
  const auto fixed = [](std::int32_t whole) { return test::little32(static_cast<std::uint32_t>(whole) << 16); };
  const std::string vertexes = fixed(-64) + fixed(0) + fixed(128) + fixed(32);
  // Two vertices, 32 bits of flags, special, tag and two sides: 16 bytes. Special 242 and the
  // flags are chosen to look like Boom and MBF21 features, so a reader that took the record for
  // Doom format would report false evidence.
  const std::string linedef = test::little16(0) + test::little16(1) + test::little32(4096 | 8192 | 512) +
                              test::little16(242) + test::little16(0) + test::little16(0) + test::little16(0xFFFF);
  // Position, angle, type, flags and one more word: 14 bytes. It's a player 1 start, so taking it
  // for a Doom thing would show up in the start count.
  const std::string thing = test::little16(0) + test::little16(0) + test::little16(0) + test::little16(0) +
                            test::little16(1) + test::little16(0x80 | 7) + test::little16(0);
  const std::string sector = std::string(22, '\0') + test::little16(0);
  WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", thing + thing).lump("LINEDEFS", linedef).lump("SIDEDEFS", std::string(24, '\0'));
  wad.lump("VERTEXES", vertexes).lump("SEGS", std::string(12, '\0')).lump("SSECTORS", std::string(4, '\0'));
  wad.lump("NODES", std::string(28, '\0')).lump("SECTORS", sector).lump("REJECT", "\0").lump("BLOCKMAP");
  wad.lump(ownLump, std::string(8, '\0'));
  return wad.build();
}

TEST(MapAnalysis, Doom64MapsAreNamedAndCountedOnlyAsTheirOwnRecords) {
  // One of the three lumps is enough to tell the format; each is tried alone.
  for (const char* own : {"LEAFS", "LIGHTS", "MACROS"}) {
    SCOPED_TRACE(own);
    const auto maps = analyseWad(doom64Wad(own));
    ASSERT_EQ(maps.size(), 1u);
    const MapFacts& f = maps[0].facts;
    EXPECT_EQ(f.format, MapFormat::Doom64);
    EXPECT_STREQ(mapFormatName(f.format), "doom64");
    // Nothing is counted from things: no columns, play all zero and no player starts, although the
    // lump holds two of them. The warning says so, and it stands alone: "no player 1 start" would
    // be wrong about a map that wasn't counted.
    EXPECT_FALSE(f.things);
    EXPECT_EQ(f.play, Play{});
    EXPECT_EQ(f.starts.player[0], 0u);
    EXPECT_EQ(f.compat.level, CompatLevel::Doom64);
    EXPECT_EQ(f.compat.evidence, std::vector<std::string>{"Doom 64 map lumps in MAP01"});
    EXPECT_EQ(f.warnings, std::vector<std::string>{"Doom 64 map: not counted"});
    // An empty optional means that the exit isn't known. It differs from false, which would claim
    // that there is none.
    EXPECT_EQ(f.exit, std::nullopt);
    // The counts follow from Doom 64's record sizes: 16 bytes of vertexes at 8 make 2, 24 bytes of
    // sidedefs at 12 make 2, and 24 bytes of sectors at 24 make 1. With Doom's sizes the same
    // lumps would give 4 vertices and no sidedef.
    EXPECT_EQ(f.geometry.vertices, 2u);
    EXPECT_EQ(f.geometry.linedefs, 1u);
    EXPECT_EQ(f.geometry.sidedefs, 2u);
    EXPECT_EQ(f.geometry.sectors, 1u);
    expectBounds(f, -64, 0, 128, 32);
  }
}

// ---- bad lumps --------------------------------------------------------------------------

TEST(MapAnalysis, RecordsCutShortAreDroppedWithAWarning) {
  std::string things = test::thingsLump({{1, 7}, {3001, 7}});
  // Fifteen bytes are one whole thing of 10 and 5 bytes of the imp, which must not be counted from
  // its half record.
  things.resize(15);
  std::string lines = test::linedefsLump({{0, 1, 0, 11}, {1, 0, 0, 0}});
  lines.resize(14 + 3);
  // The other lumps end badly too: one byte short of the only sidedef, and a stray byte behind the
  // only vertex. SECTORS is whole and must stay out of the warnings.
  const MapFacts f = onlyMap(wadWithMap(
      "MAP01", {things, lines, std::string(29, 'x'), test::vertexesLump({{5, 6}}) + "z", test::sectorsLump({0})}));
  EXPECT_EQ(f.starts.player[0], 1u);
  expectPlay(f, Single, 1, {});
  ASSERT_TRUE(f.things);
  EXPECT_EQ(f.things->records, 1u);
  EXPECT_EQ(f.geometry.linedefs, 1u);
  EXPECT_EQ(f.geometry.sidedefs, 0u);
  EXPECT_EQ(f.geometry.vertices, 1u);
  // The exit line is the first record and came through whole; the cut hits the second one.
  EXPECT_EQ(f.exit, true);
  EXPECT_EQ(f.warnings, (std::vector<std::string>{
                            "THINGS: the last record is cut short (5 of 10 bytes) and dropped",
                            "LINEDEFS: the last record is cut short (3 of 14 bytes) and dropped",
                            "SIDEDEFS: the last record is cut short (29 of 30 bytes) and dropped",
                            "VERTEXES: the last record is cut short (1 of 4 bytes) and dropped",
                        }));
  // The missing bytes were never claimed by the directory, so the file could be read as it
  // describes itself. A bad record length is a warning, not a read failure.
  EXPECT_FALSE(f.readFailure);
}

TEST(MapAnalysis, ALumpPastTheEndOfTheFileIsAReadFailureKeepingWhatWasRead) {
  // The lump data lies at the end of the file: THINGS claims four records and holds two.
  const MapFacts f = onlyMap(WadBuilder()
                                 .directoryFirst()
                                 .lump("MAP01")
                                 .sizedLump("THINGS", test::thingsLump({{1, 7}, {3001, 7}}), 40)
                                 .build());
  // The failure names the lump and its place in the directory, where MAP01 is 0 and THINGS 1. The
  // two things read before the end stay counted, so a damaged file still gives partial results.
  ASSERT_TRUE(f.readFailure);
  EXPECT_EQ(f.readFailure->lumpName, "THINGS");
  EXPECT_EQ(f.readFailure->lumpIndex, 1u);
  EXPECT_EQ(f.starts.player[0], 1u);
  expectPlay(f, Single, 1, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});

  // A cut-short tail that is not in the file either is a failure, not a dropped record.
  const MapFacts tail =
      onlyMap(WadBuilder().directoryFirst().lump("MAP01").sizedLump("THINGS", test::thingsLump({{1, 7}}), 15).build());
  ASSERT_TRUE(tail.readFailure);
  EXPECT_EQ(tail.readFailure->lumpName, "THINGS");

  // The text claims 1000 bytes. ENDMAP has no data of its own, so the TEXTMAP bytes are the last
  // in the file.
  const MapFacts textmap = onlyMap(WadBuilder()
                                       .directoryFirst()
                                       .lump("MAP01")
                                       .sizedLump("TEXTMAP", "namespace = \"doom\";", 1000)
                                       .lump("ENDMAP")
                                       .build());
  ASSERT_TRUE(textmap.readFailure);
  EXPECT_EQ(textmap.readFailure->lumpName, "TEXTMAP");
}

// A map's records come through one held stretch of the file; what lies outside it, or
// past the file's end, comes from the file as before.
TEST(HeldSpan, ServesReadsInsideTheSpanFromOneReadAndTheRestFromTheFile) {
  // Passes reads on to a file in memory and counts them. The count is what the test is about: the
  // bytes would come out right without a held span too.
  class CountingFile final : public platform::ReadableFile {
   public:
    explicit CountingFile(std::string bytes) : file_(std::move(bytes)) {}
    std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
      ++reads;
      return file_.readUpTo(position, buffer, size);
    }
    int reads = 0;

   private:
    platform::MemoryFile file_;
  };
  CountingFile file("0123456789abcdefghij");
  maps::HeldSpan span(file);
  // The two numbers are the first position and the one past the last. The span asked for is 4 to
  // 12, but it's read on to the end at 20, and that costs one read.
  span.hold(4, 12);  // read ahead to the file's end
  EXPECT_EQ(file.reads, 1);
  const auto read = [&](std::uint64_t position, std::size_t size) {
    // The buffer is shrunk to the number of bytes delivered, so a short read shows as a shorter
    // string instead of leftover dots.
    std::string out(size, '.');
    out.resize(span.readUpTo(position, out.data(), size));
    return out;
  };
  EXPECT_EQ(read(4, 3), "456");
  EXPECT_EQ(read(9, 3), "9ab");
  EXPECT_EQ(read(11, 0), "");
  EXPECT_EQ(read(16, 4), "ghij");  // the file's last bytes, read ahead
  // 6 to 20 lies within the bytes read ahead, so a second hold costs nothing and the count stays
  // at 1.
  span.hold(6, 20);                // held already
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(read(18, 4), "ij");  // reaches past the file's end: the file's
  EXPECT_EQ(read(2, 3), "234");  // begins before the span
  // One read for the hold and one for each of the two requests not wholly inside the span. A
  // request that crosses an edge goes to the file as a whole and isn't pieced together.
  EXPECT_EQ(file.reads, 3);

  // A span the file ends inside holds nothing: the read there tells where the file ends.
  span.hold(16, 30);
  EXPECT_EQ(file.reads, 4);
  EXPECT_EQ(read(16, 3), "ghi");
  EXPECT_EQ(file.reads, 5);
  // Too long a span is not read at all.
  span.hold(0, maps::HeldSpan::largestSpan + 1);
  EXPECT_EQ(file.reads, 5);
  EXPECT_EQ(read(0, 2), "01");
  EXPECT_EQ(file.reads, 6);
}

// ---- UDMF semantics, through the handler's calls, then through the reader --------------------

udmf::Value text(std::string_view s) {
  udmf::Value v;
  v.kind = udmf::Value::Kind::String;
  v.text = s;
  return v;
}
// Fills number beside integer and leaves kind at its default, so that a coordinate written without
// a decimal point can be used as a double. The vertex tests rely on this when they mix integer(-2)
// with number(1.5).
udmf::Value integer(std::int64_t n) {
  udmf::Value v;
  v.integer = n;
  v.number = static_cast<double>(n);
  return v;
}
// integer isn't set here: a float carries its value in number, and kind tells the receiver which
// to look at.
udmf::Value number(double x) {
  udmf::Value v;
  v.kind = udmf::Value::Kind::Float;
  v.number = x;
  return v;
}
// true and false arrive as words and not as a boolean. The spelling is passed on unchanged, so a
// test can send "TRUE" and check that case doesn't matter.
udmf::Value keyword(std::string_view word) {
  udmf::Value v;
  v.kind = udmf::Value::Kind::Keyword;
  v.text = word;
  return v;
}

// A found map with no file behind it. The handler tests feed the tally themselves, so the indices
// 0 and 1 are there to make a complete FoundMap and aren't read through. The name matters:
// evidence ends in "in MAP01".
FoundMap udmfMap() {
  FoundMap map;
  map.header = MapLump{0, named("MAP01")};
  map.name = "MAP01";
  map.format = MapFormat::Udmf;
  map.textmap = MapLump{1, named("TEXTMAP")};
  return map;
}

using Assignments = std::vector<std::pair<std::string, udmf::Value>>;
// Makes the calls a reader makes for one block, in the same order: begin, the assignments as
// listed, end. Global assignments such as the namespace have to be sent before, because the rules
// for the specials depend on it.
void block(udmf::Handler& handler, std::string_view type, const Assignments& assignments) {
  handler.beginBlock(type);
  for (const auto& [key, value] : assignments) handler.blockAssignment(key, value);
  handler.endBlock();
}

TEST(UdmfMapHandler, EachNamespaceNeedsItsFamilyAndEternityOwnsZdoomsEditorNumbers) {
  struct Case {
    const char* space;
    CompatLevel level;
    std::vector<std::string> evidence;
  };
  // TEXTMAP is evidence in each row, and a namespace is named when it belongs to one family of
  // ports. Thing 9001 counts as ZDoom evidence except under dsda and Eternity, whose ports read
  // the number as well; with doom it lifts the level to Zdoom although the namespace needs no such
  // port.
  const std::vector<Case> cases = {
      {"doom", CompatLevel::Zdoom, {"TEXTMAP in MAP01", "thing 9001 in MAP01"}},
      {"dsda", CompatLevel::Dsda, {"TEXTMAP in MAP01", "UDMF namespace dsda in MAP01"}},
      {"Eternity", CompatLevel::Eternity, {"TEXTMAP in MAP01", "UDMF namespace Eternity in MAP01"}},
      {"gzdoom", CompatLevel::Zdoom, {"TEXTMAP in MAP01", "UDMF namespace gzdoom in MAP01", "thing 9001 in MAP01"}},
      {"zdoomtranslated",
       CompatLevel::Zdoom,
       {"TEXTMAP in MAP01", "UDMF namespace zdoomtranslated in MAP01", "thing 9001 in MAP01"}},
      {"hexen", CompatLevel::Zdoom, {"TEXTMAP in MAP01", "thing 9001 in MAP01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    MapTally tally(udmfMap());
    UdmfMapHandler handler(tally);
    handler.globalAssignment("namespace", text(c.space));
    // A map spot, which Eternity and dsda-doom read too, and one that never spawns.
    block(handler, "thing", {{"type", integer(9001)}, {"skill3", keyword("true")}, {"single", keyword("true")}});
    // No skill key is set, so this thing spawns at no skill. If it were looked up all the same, it
    // could add evidence that no row lists.
    block(handler, "thing", {{"type", integer(14001)}, {"single", keyword("true")}});
    const MapFacts f = tally.finish();
    EXPECT_EQ(f.compat.level, c.level);
    EXPECT_EQ(f.compat.evidence, c.evidence);
  }
}

TEST(UdmfMapHandler, ZdoomNamespaceAsWrittenWithHexenRules) {
  MapTally tally(udmfMap());
  UdmfMapHandler handler(tally);
  handler.globalAssignment("namespace", text("ZDoom"));
  // Has neither skills nor modes, yet it must count as the player 1 start, which is checked below.
  // A start is counted by its type alone.
  block(handler, "thing", {{"type", integer(1)}, {"x", integer(0)}, {"y", integer(0)}});
  block(handler, "thing",
        {{"type", integer(3001)},
         {"skill1", keyword("true")},
         {"skill2", keyword("TRUE")},
         {"skill3", keyword("true")},
         {"skill4", keyword("true")},
         {"skill5", keyword("true")},
         {"single", keyword("true")},
         {"dm", keyword("true")},
         {"coop", keyword("false")}});
  // Skill 3 and coop, as a friend: it's the one thing coop sees in this map, and for that skill
  // alone.
  block(handler, "thing",
        {{"type", integer(3004)}, {"skill3", keyword("true")}, {"coop", keyword("true")}, {"friend", keyword("true")}});
  block(handler, "vertex", {{"x", number(1.5)}, {"y", integer(-2)}});
  block(handler, "vertex", {{"x", integer(-3)}, {"y", number(4.25)}});
  // Special 243 is an exit under the Hexen rules, which the zdoom namespace uses. The namespace is
  // sent as "ZDoom" to show that the comparison disregards case while the facts keep the spelling.
  block(handler, "linedef", {{"v1", integer(0)}, {"v2", integer(1)}, {"special", integer(243)}});
  block(handler, "sidedef", {{"sector", integer(0)}});
  block(handler, "sector", {{"special", integer(1024)}});
  block(handler, "sector", {{"secret", keyword("true")}});
  block(handler, "sector", {{"special", integer(9)}});
  // A block type the handler doesn't know must be ignored with its keys. If its assignments went
  // into the block before it, the sector or secret counts below would be off.
  block(handler, "unknownblock", {{"special", integer(11)}});
  const MapFacts f = tally.finish();

  EXPECT_EQ(f.format, MapFormat::Udmf);
  EXPECT_EQ(f.udmfNamespace, "ZDoom");
  EXPECT_FALSE(f.things);
  for (int skill = 1; skill <= 5; ++skill) {
    expectPlay(f, Single, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
    expectPlay(f, Deathmatch, skill, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
    // The imp has coop set to false, so coop is empty except at skill 3. The expectation is chosen
    // inside the loop to keep all five skills in one place.
    expectPlay(f, Coop, skill, skill == 3 ? Counts{{Friends, 1}} : Counts{});
  }
  EXPECT_EQ(f.starts.player[0], 1u);
  EXPECT_EQ(f.geometry.vertices, 2u);
  EXPECT_EQ(f.geometry.linedefs, 1u);
  EXPECT_EQ(f.geometry.sidedefs, 1u);
  EXPECT_EQ(f.geometry.sectors, 3u);
  // minX comes from an integer and maxX from a float, minY and maxY the other way round, so both
  // kinds of number must reach the bounds.
  expectBounds(f, -3, -2, 1.5, 4.25);
  EXPECT_EQ(f.secrets, 2u);  // 1024 and the key; 9 is no Hexen secret
  EXPECT_EQ(f.exit, true);
  EXPECT_EQ(f.compat.level, CompatLevel::Zdoom);
  EXPECT_EQ(f.compat.evidence, (std::vector<std::string>{"TEXTMAP in MAP01", "UDMF namespace ZDoom in MAP01"}));
  EXPECT_TRUE(f.warnings.empty());
}

TEST(UdmfMapHandler, DoomNamespaceFollowsTheDoomRulesAndBoomEvidence) {
  MapTally tally(udmfMap());
  UdmfMapHandler handler(tally);
  handler.globalAssignment("namespace", text("doom"));
  block(handler, "thing", {{"type", integer(1)}, {"skill1", keyword("true")}, {"single", keyword("true")}});
  block(handler, "thing", {{"type", integer(2014)}, {"skill1", keyword("true")}, {"single", keyword("true")}});
  // Special 242 is Boom evidence and no exit; the 11 in the next line is the exit of the Doom
  // rules. Neither line names vertices, and the count of specials must not depend on them.
  block(handler, "linedef", {{"special", integer(242)}});
  block(handler, "linedef", {{"special", integer(11)}});
  block(handler, "sector", {{"special", integer(9)}});
  block(handler, "sector", {{"special", integer(1024)}});
  const MapFacts f = tally.finish();
  EXPECT_EQ(f.udmfNamespace, "doom");
  expectPlay(f, Single, 1, {{Bonus, 1}, {Health, 1}, {Items, 1}});
  expectPlay(f, Single, 2, {});
  expectPlay(f, Coop, 1, {});
  // Sector 9 is the secret here. With the zdoom namespace the same two sectors would swap roles:
  // 1024 would be the secret and 9 none.
  EXPECT_EQ(f.secrets, 1u);
  EXPECT_EQ(f.exit, true);
  // Boom features in a UDMF map don't bring the level down: TEXTMAP already asks for a port that
  // reads UDMF.
  EXPECT_EQ(f.compat.level, CompatLevel::Udmf);
  // 1024 is no secret under the Doom rules, but a generalized sector type all the same.
  EXPECT_EQ(f.compat.evidence, (std::vector<std::string>{"TEXTMAP in MAP01", "linedef special 242 in MAP01",
                                                         "generalized sector special in MAP01"}));
}

TEST(UdmfMapHandler, HereticKnowsOnlyTheSecretKeyAndErrorsBecomeWarnings) {
  MapTally tally(udmfMap());
  UdmfMapHandler handler(tally);
  handler.globalAssignment("namespace", text("Heretic"));
  block(handler, "linedef", {{"special", integer(11)}});
  block(handler, "sector", {{"special", integer(9)}});
  block(handler, "sector", {{"secret", keyword("true")}});
  // Twelve errors are two more than the list keeps, so both the cap and the line that counts the
  // rest are exercised.
  for (int line = 1; line <= 12; ++line)
    handler.syntaxError("TEXTMAP line " + std::to_string(line) + ": no closing brace");
  // Adds the closing line about the errors that weren't listed. It has to run before
  // tally.finish() takes the warnings, or that line would be missing.
  handler.finish();
  const MapFacts f = tally.finish();
  EXPECT_EQ(f.secrets, 1u);
  // Tests that the optional is empty, not that it holds false. Under this namespace the line
  // specials aren't interpreted, so the exit is unknown, and the expected warnings accordingly
  // have no "no exit".
  EXPECT_FALSE(f.exit);
  std::vector<std::string> expected;
  for (int line = 1; line <= 10; ++line)
    expected.push_back("TEXTMAP line " + std::to_string(line) + ": no closing brace");
  expected.push_back("2 more UDMF syntax errors");
  expected.push_back("no player 1 start");
  EXPECT_EQ(f.warnings, expected);
  EXPECT_EQ(f.compat.level, CompatLevel::Udmf);
}

// ---- the drawing pass -------------------------------------------------------------------

struct RecordedDrawing final : MapDrawing {
  std::vector<DrawnThing> things;
  std::vector<DrawnLine> lines;
  void thing(const DrawnThing& t) override { things.push_back(t); }
  void line(const DrawnLine& l) override { lines.push_back(l); }
};

TEST(MapDrawing, LinesWithTheirEndsSidesSpecialsAndSecretSectorsThenThings) {
  // A line is given as two vertices, flags, special and its front and back side. The third has the
  // two-sided flag 4 with sides 2 and 3; side 3 belongs to sector 1, whose special 9 makes it a
  // secret. The last one names vertex 9, and there are just four vertices.
  const std::string wad = wadWithMap(
      "MAP01",
      {test::thingsLump({{1, 7, 32, 16}, {3001, 7, -8, 4}, {11, 7}, {2011, 1}}),
       test::linedefsLump({{0, 1, 0, 0, 0}, {1, 2, 0, 11, 1}, {2, 3, 4, 0, 2, 3}, {3, 0, 0, 0, 4}, {3, 9, 0, 0, 0}}),
       test::sidedefsLump({0, 0, 0, 1, 0}), test::vertexesLump({{0, 0}, {64, 0}, {64, 64}, {0, 64}}),
       test::sectorsLump({0, 9})});
  platform::MemoryFile file(wad);
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 1u);
  RecordedDrawing drawing;
  // The result is an optional read failure, so false means that every lump was read to its end.
  // Skipping the line with the bad vertex isn't a failure.
  EXPECT_FALSE(drawMap(file, found.front(), drawing));

  ASSERT_EQ(drawing.lines.size(), 4u);  // the line to the missing vertex 9 is not drawn
  // Takes the whole line, so each of the four calls checks the flags that should be off as well as
  // those that should be on.
  const auto expectLine = [](const DrawnLine& l, double x1, double y1, double x2, double y2, bool twoSided,
                             std::int64_t special, bool secret) {
    EXPECT_EQ(l.x1, x1);
    EXPECT_EQ(l.y1, y1);
    EXPECT_EQ(l.x2, x2);
    EXPECT_EQ(l.y2, y2);
    EXPECT_EQ(l.twoSided, twoSided);
    EXPECT_EQ(l.special, special);
    EXPECT_EQ(l.secret, secret);
  };
  expectLine(drawing.lines[0], 0, 0, 64, 0, false, 0, false);
  expectLine(drawing.lines[1], 64, 0, 64, 64, false, 11, false);
  expectLine(drawing.lines[2], 64, 64, 0, 64, true, 0, true);  // its left side faces the secret sector
  expectLine(drawing.lines[3], 0, 64, 0, 0, false, 0, false);

  // The thing lists stays in the order of the lump. Starts are drawn too, although the play
  // counters leave them out, and the stimpack is there although it belongs to the easy skills
  // alone.
  ASSERT_EQ(drawing.things.size(), 4u);
  EXPECT_EQ(drawing.things[0].kind.role, ThingKind::Role::PlayerStart);
  EXPECT_EQ(drawing.things[0].kind.player, 1);
  EXPECT_EQ(drawing.things[0].x, 32);
  EXPECT_EQ(drawing.things[0].y, 16);
  EXPECT_EQ(drawing.things[1].kind.counter, Monsters);
  EXPECT_EQ(drawing.things[1].x, -8);
  EXPECT_EQ(drawing.things[2].kind.role, ThingKind::Role::DeathmatchStart);
  EXPECT_EQ(drawing.things[3].kind.counter, Bonus);
  EXPECT_EQ(drawing.things[3].type, 2011);
}

// The shape a map's analysis keeps for its picture draws what a second reading of its lumps
// draws, also where the analysis stops early: each lump in turn runs past the end of the file
// (put last, claiming more than it holds), and the lumps the analysis never came to are still
// read for the picture.
TEST(MapDrawing, TheAnalysisShapeDrawsWhatTheLumpsDrawEvenPastALumpCutOff) {
  // The map is ordered by name, so the builder writes LINEDEFS, SECTORS, SIDEDEFS, THINGS,
  // VERTEXES. That isn't the usual order, and neither way of drawing may depend on it.
  const std::map<std::string, std::string> lumps = {
      {"THINGS", test::thingsLump({{1, 7, 32, 16}, {3001, 7, -8, 4}, {2011, 1}})},
      {"LINEDEFS", test::linedefsLump({{0, 1, 0, 0, 0}, {1, 2, 0, 11, 1}, {2, 3, 4, 0, 2, 3}, {3, 0, 0, 0, 4}})},
      {"SIDEDEFS", test::sidedefsLump({0, 0, 0, 1, 0})},
      {"VERTEXES", test::vertexesLump({{0, 0}, {64, 0}, {64, 64}, {0, 64}})},
      {"SECTORS", test::sectorsLump({0, 9})}};
  for (const std::string cut : {"", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
    SCOPED_TRACE(cut.empty() ? "whole" : cut);
    WadBuilder builder;
    builder.directoryFirst().lump("MAP01");
    for (const auto& [name, bytes] : lumps)
      if (name != cut) builder.lump(name, bytes);
    // Written after the others, the cut lump holds the last data of the file. Claiming three times
    // its real size makes it run past the end, where a smaller claim in the middle would just read
    // its neighbour's bytes.
    if (!cut.empty()) builder.sizedLump(cut, lumps.at(cut), static_cast<std::uint32_t>(lumps.at(cut).size() * 3));
    platform::MemoryFile file(builder.build());
    const auto found = test::findMaps(file);
    ASSERT_EQ(found.size(), 1u);

    // Two routes to the same picture: here drawMap reads the lumps itself, and below analyseMap
    // fills a MapShape on the way, from which drawShape draws without the file.
    RecordedDrawing read;
    const auto readFailure = drawMap(file, found.front(), read);
    MapShape shape;
    FileContext context;
    context.shape = &shape;
    const MapFacts facts = analyseMap(file, found.front(), context);
    // Gathered must be set even when the analysis stopped at the cut lump. Drawing from a shape
    // that wasn't filled would compare an empty picture.
    ASSERT_TRUE(shape.gathered);
    RecordedDrawing kept;
    const auto keptFailure = drawShape(shape, found.front(), kept);

    EXPECT_EQ(facts.readFailure.has_value(), !cut.empty());
    // Both routes must agree on whether a lump failed, and then on which. The ASSERT also makes
    // sure that keptFailure can be dereferenced when readFailure is set.
    ASSERT_EQ(readFailure.has_value(), keptFailure.has_value());
    if (readFailure) {
      EXPECT_EQ(keptFailure->lumpName, readFailure->lumpName);
    }
    ASSERT_EQ(kept.things.size(), read.things.size());
    for (std::size_t i = 0; i < read.things.size(); ++i) {
      EXPECT_EQ(kept.things[i].x, read.things[i].x);
      EXPECT_EQ(kept.things[i].y, read.things[i].y);
      EXPECT_EQ(kept.things[i].type, read.things[i].type);
    }
    ASSERT_EQ(kept.lines.size(), read.lines.size());
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
      const DrawnLine& a = kept.lines[i];
      const DrawnLine& b = read.lines[i];
      // Ties all the fields of a line into one comparison, where the first difference fails. The
      // exact match of coordinates is intended, since both routes start from the same bytes.
      EXPECT_EQ(std::tie(a.x1, a.y1, a.x2, a.y2, a.twoSided, a.special, a.secret),
                std::tie(b.x1, b.y1, b.x2, b.y2, b.twoSided, b.special, b.secret));
    }
    // Whole, every line is drawn, and the one whose left side faces sector 1 is secret.
    if (cut.empty()) {
      ASSERT_EQ(kept.lines.size(), 4u);
      EXPECT_TRUE(kept.lines[2].secret);
    }
  }
}

// ---- GL nodes from a real node builder ------------------------------------------------------

bool inCi() {
  // getenv gives null when the variable isn't set, which counts as not in CI. Just the exact word
  // "true" counts, so "1" doesn't.
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// A closed square sector with a player start: the smallest map a node builder accepts.
std::string squareMap(const std::string& name) {
  // The vertices run clockwise, so the front side of each line looks into the square, as a
  // one-sided line needs. The start at 64, 64 is the middle of the 128 by 128 room.
  return WadBuilder()
      .lump(name)
      .lump("THINGS", test::thingsLump({{1, 7, 64, 64}}))
      .lump("LINEDEFS", test::linedefsLump({{0, 1, 1, 0, 0}, {1, 2, 1, 0, 1}, {2, 3, 1, 0, 2}, {3, 0, 1, 0, 3}}))
      .lump("SIDEDEFS", test::sidedefsLump({0, 0, 0, 0}))
      .lump("VERTEXES", test::vertexesLump({{0, 0}, {0, 128}, {128, 128}, {128, 0}}))
      .lump("SECTORS", test::sectorsLump({0}))
      .build();
}

std::string readWholeFile(const fs::path& path) {
  // Binary mode keeps Windows from translating line ends inside the WAD, which would shift the
  // lump offsets.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct NodeBuilder {
  const char* program;
  // The text is appended directly to the program's path, so it must start with a space. It needs
  // both placeholders, because the test searches for them without checking that they were found.
  const char* command;  // %i the input, %o the output
};

// GoogleTest finds this by overload and uses it to print the parameter in its messages; without it
// the struct would appear as raw bytes.
void PrintTo(const NodeBuilder& builder, std::ostream* out) { *out << builder.program; }

class RealNodeBuilder : public testing::TestWithParam<NodeBuilder> {};

TEST_P(RealNodeBuilder, GlLumpsOfARealNodeBuilderBelongToTheirMap) {
#ifdef _WIN32
  GTEST_SKIP() << "the node builders are programs of the Linux build's machine";
#endif
  const NodeBuilder& builder = GetParam();
  const std::string program = test::findTool(builder.program);
  VELDRUN_NEED_TOOL(program, builder.program);
  // MAP01 fits behind "GL_" in a lump name of eight, LONGMAP1 doesn't. The pair therefore covers
  // both ways a node builder can mark its GL lumps.
  for (const std::string name : {"MAP01", "LONGMAP1"}) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "in.wad", squareMap(name));
    std::string command = builder.command;
    // Each placeholder is found by search, so the two programs may name input and output in
    // different orders. The paths go to a shell without quotes, which relies on a temporary folder
    // without spaces.
    command.replace(command.find("%i"), 2, (folder / "in.wad").string());
    command.replace(command.find("%o"), 2, (folder / "out.wad").string());
    // The output is discarded to keep the test log short; when a command fails, the assertion
    // prints the command itself so that it can be run by hand.
    command = program + command + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string built = readWholeFile(folder / "out.wad");
    platform::MemoryFile file(built);
    const auto maps = test::findMaps(file);
    // One summary is expected: the GL lumps must mark the map and must not be taken for a second
    // one.
    EXPECT_EQ(summaries(maps), std::vector<std::string>{name + " doom gl"}) << builder.program << " " << name;
    ASSERT_EQ(maps.size(), 1u);
    const MapFacts f = analyseMap(file, maps.front());
    // Node builders add vertices and segs but leave lines, sectors and things alone, so the
    // input's numbers must come back. The vertex count isn't checked for that reason.
    EXPECT_EQ(f.geometry.linedefs, 4u);
    EXPECT_EQ(f.geometry.sectors, 1u);
    EXPECT_EQ(f.starts.player[0], 1u);
  }
}

// The last argument names each instance after its program, so a single builder can be picked with
// a test filter.
INSTANTIATE_TEST_SUITE_P(MapDetector, RealNodeBuilder,
                         testing::Values(NodeBuilder{"glbsp", " -q %i -o %o"}, NodeBuilder{"zdbsp", " -g -t -o %o %i"}),
                         [](const auto& info) { return std::string(info.param.program); });

// ---- real data --------------------------------------------------------------------------

std::string installedWad(const char* name) {
  // An empty string means that the WAD isn't installed. Callers test for that before analysing,
  // and decide whether to skip or to fail.
  const fs::path path = fs::path("/usr/share/games/doom") / name;
  if (!fs::exists(path)) return {};
  return readWholeFile(path);
}

TEST(RealData, EveryFreedoomEpisodeFourMapIsALevelWithItsCounts) {
  const std::string wad = installedWad("freedoom1.wad");
  if (wad.empty()) {
    // On a developer's machine a missing WAD skips the test, but in CI it fails, so that a broken
    // setup can't pass as success unnoticed. FAIL and SKIP both return from the test.
    if (inCi()) FAIL() << "freedoom1.wad is not installed";
    GTEST_SKIP() << "freedoom1.wad is not installed (Debian package freedoom)";
  }
  std::map<std::string, MapFacts> byName;
  for (const Analysed& a : analyseWad(wad)) byName[a.map.name] = a.facts;
  // Four episodes of nine maps. The maps are keyed by name, so two maps with the same name would
  // also make the number too small.
  EXPECT_EQ(byName.size(), 36u);
  for (int m = 1; m <= 9; ++m) {
    const std::string name = "E4M" + std::to_string(m);
    ASSERT_TRUE(byName.count(name)) << name;
    const MapFacts& f = byName[name];
    EXPECT_EQ(f.format, MapFormat::Doom) << name;
    ASSERT_TRUE(f.things) << name;
    EXPECT_GT(f.things->records, 0u) << name;
    // Index 0 is single player and 2 is skill 3. The test asks for more than zero and not for
    // exact numbers, which may change between releases of the data.
    EXPECT_GT(f.play[0][2][static_cast<std::size_t>(Monsters)], 0u) << name;
    EXPECT_GT(f.geometry.linedefs, 0u) << name;
    EXPECT_EQ(f.starts.player[0], 1u) << name;
    EXPECT_FALSE(f.readFailure) << name;
  }
}

// Freedoom's boss maps end with their boss, not with a line. MAP16 of Freedoom 0.12.1 has no
// exit: its four boss brains stand walled in, where nothing can kill them.
TEST(RealData, FreedoomBossMapsEndByTheirBosses) {
  struct Case {
    const char* wad;
    const char* map;
    std::vector<std::string> evidence;
  };
  const Case cases[] = {
      {"freedoom1.wad", "E1M8", {"linedef special 52"}},
      {"freedoom1.wad", "E2M8", {"boss death: cyberdemon"}},
      {"freedoom1.wad", "E3M8", {"boss death: spider mastermind"}},
      {"freedoom2.wad", "MAP30", {"boss brain death"}},

      {"freedoom2.wad", "MAP01", {"linedef special 11"}},
  };
  // Caches the analysed maps by WAD, since several rows use the same one. The analysis runs just
  // when the entry is still empty.
  std::map<std::string, std::map<std::string, MapFacts>> byWad;
  for (const Case& c : cases) {
    const std::string wad = installedWad(c.wad);
    if (wad.empty()) {
      if (inCi()) FAIL() << c.wad << " is not installed";
      GTEST_SKIP() << c.wad << " is not installed (Debian package freedoom)";
    }
    auto& maps = byWad[c.wad];
    if (maps.empty())
      for (const Analysed& a : analyseWad(wad)) maps[a.map.name] = a.facts;
    ASSERT_TRUE(maps.count(c.map)) << c.map;
    EXPECT_EQ(maps[c.map].exitEvidence, c.evidence) << c.map;
    EXPECT_EQ(maps[c.map].exit, true) << c.map;
  }
  // Guarded because the operators [] below would otherwise create an empty entry and check that
  // instead.
  if (byWad.count("freedoom2.wad")) {
    const MapFacts& map16 = byWad["freedoom2.wad"]["MAP16"];
    EXPECT_EQ(map16.exit, false);
    EXPECT_TRUE(map16.exitEvidence.empty());
  }
}

// A boss brain in a sector that no two-sided line borders can never die.
TEST(MapAnalysis, ABossBrainWalledInOnEverySideIsNoExit) {
  // A room (sector 0) with a box in it (sector 1): the box's lines face into it, one-sided,
  // or the first of them is two-sided, a window onto the room.
  const std::vector<Vertex> vertices = {{0, 0},     {0, 512},   {512, 512}, {512, 0},
                                        {192, 192}, {192, 320}, {320, 320}, {320, 192}};
  // The brain stands at brainX, 256. With x = 256 it's in the middle of the box, which spans 192
  // to 320; with x = 96 it's in the room outside.
  const auto facts = [&](bool window, std::int16_t brainX) {
    std::vector<Linedef> lines = {{0, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 3, 0, 0, 0}, {3, 0, 0, 0, 0},
                                  {4, 7, 0, 0, 1}, {7, 6, 0, 0, 1}, {6, 5, 0, 0, 1}, {5, 4, 0, 0, 1}};
    // Opens the box on one side: the line gets flag 4 and a second sidedef, number 2, which
    // belongs to sector 0. The rest of the map is the same, so the window alone decides the
    // result.
    if (window) lines[4] = {4, 7, 4, 0, 1, 2};
    return onlyMap(
        wadWithMap("MAP05", {test::thingsLump({{1, 7, 64, 64}, {88, 7, brainX, 256}}), test::linedefsLump(lines),
                             test::sidedefsLump({0, 1, 0}), test::vertexesLump(vertices), test::sectorsLump({0, 0})}));
  };
  // Line specials are all 0, so the brain is the map's one possible exit. Walled in it gives false
  // and not an unknown exit.
  EXPECT_EQ(facts(false, 256).exit, false);
  EXPECT_EQ(facts(true, 256).exitEvidence, std::vector<std::string>{"boss brain death"});
  EXPECT_EQ(facts(false, 96).exitEvidence, std::vector<std::string>{"boss brain death"});  // in the room
}

TEST(RealData, PlayAgreesWithVeldrunsColumnsOnFreedoomTwoAndFreeDm) {
  // Catalogue rows to play counters: bosses, monsters, weapons, ammo, bonus, keys, misc.
  const PlayCounter counters[] = {Bosses, Monsters, Weapons, Ammo, Bonus, Keys, Misc};
  // Checks for both WADs before any work is done, so the test doesn't analyse one and then stop at
  // the other.
  for (const char* name : {"freedoom2.wad", "freedm.wad"})
    VELDRUN_NEED_REAL_WAD(fs::path("/usr/share/games/doom") / name);
  for (const char* name : {"freedoom2.wad", "freedm.wad"}) {
    const std::string wad = installedWad(name);
    const auto maps = analyseWad(wad);
    EXPECT_GE(maps.size(), 32u) << name;
    for (const Analysed& a : maps) {
      ASSERT_TRUE(a.facts.things) << a.map.name;
      for (int skill = 1; skill <= 5; ++skill) {
        // The columns group the skills, 1 and 2 together and 4 and 5 together, while play has one
        // entry per skill. So the entries for skills 1 and 2 are compared with the same column.
        const int column = skill <= 2 ? S12 : skill == 3 ? S3 : S45;
        const SkillPlay& play = a.facts.play[0][static_cast<std::size_t>(skill - 1)];
        // Rows 0 to 6 are the categories, in the order of the counters array above. Row 7, the
        // total, has no counter to compare with.
        for (int row = 0; row < 7; ++row)
          EXPECT_EQ(play[static_cast<std::size_t>(counters[row])], a.facts.things->counts[column][row])
              << name << " " << a.map.name << " skill " << skill << " " << playCounterName(counters[row]);
      }
    }
  }
}

// ---- UDMF maps through the TEXTMAP reader ---------------------------------------------------

TEST(UdmfMaps, DoomAndZdoomNamespacesThroughTheReader) {
  // The things differ in what they leave out: the imp has skills 4 and 5 and coop alone, the key
  // has skill 1 in single player and deathmatch. Each later expectation of an empty count rests on
  // one of these missing keys. Numbers appear with and without decimals.
  const std::string doomMap = R"(namespace = "doom";
thing { type = 1; x = 32.0; y = 32.0; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true;
        single = true; coop = true; dm = true; }
thing { type = 3001; x = 64; y = 64; skill4 = true; skill5 = true; coop = true; }
thing { type = 5; skill1 = true; single = true; dm = true; }  // a key: never in deathmatch
vertex { x = 0.0; y = 0.0; }
vertex { x = 128.5; y = -64.0; }
linedef { v1 = 0; v2 = 1; sidefront = 0; special = 11; }
sidedef { sector = 0; texturemiddle = "STARTAN3"; }
sector { texturefloor = "FLOOR4_8"; textureceiling = "CEIL3_5"; special = 9; }
)";
  const std::string zdoomMap = R"(namespace = "ZDoom";
thing { type = 1; }
vertex { x = 0; y = 0; }
vertex { x = 8; y = 0; }
linedef { v1 = 0; v2 = 1; sidefront = 0; sideback = 1; twosided = true; special = 243; }
sidedef { sector = 0; }
sidedef { sector = 1; }
sector { }
sector { secret = true; }
)";
  // The true for MAP02 is matched by the glNodes check further down; MAP01 is built without it and
  // must report none.
  const std::string wad = WadBuilder().udmfMap("MAP01", doomMap).udmfMap("MAP02", zdoomMap, true).build();
  const auto maps = analyseWad(wad);
  ASSERT_EQ(maps.size(), 2u);

  const MapFacts& doom = maps[0].facts;
  EXPECT_EQ(maps[0].map.name, "MAP01");
  EXPECT_EQ(doom.format, MapFormat::Udmf);
  EXPECT_EQ(doom.udmfNamespace, "doom");
  EXPECT_FALSE(doom.glNodes);
  EXPECT_FALSE(doom.things);
  expectPlay(doom, Single, 1, {{Keys, 1}});
  // The key's dm is true, yet nothing is counted: the rule that keys don't spawn in deathmatch
  // stands above the thing's own flags.
  expectPlay(doom, Deathmatch, 1, {});
  expectPlay(doom, Coop, 4, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 60}});
  // The imp has the skill but not the mode. coop = true doesn't imply single player, as a key that
  // is left out is false.
  expectPlay(doom, Single, 4, {});
  EXPECT_EQ(doom.starts.player, (std::array<std::uint64_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(doom.geometry.vertices, 2u);
  EXPECT_EQ(doom.geometry.linedefs, 1u);
  EXPECT_EQ(doom.geometry.sidedefs, 1u);
  EXPECT_EQ(doom.geometry.sectors, 1u);
  expectBounds(doom, 0, -64, 128.5, 0);
  EXPECT_EQ(doom.secrets, 1u);
  EXPECT_EQ(doom.exit, true);
  EXPECT_EQ(doom.compat.level, CompatLevel::Udmf);
  EXPECT_EQ(doom.compat.evidence, (std::vector<std::string>{"TEXTMAP in MAP01"}));
  EXPECT_TRUE(doom.warnings.empty());

  const MapFacts& zdoom = maps[1].facts;
  EXPECT_EQ(zdoom.udmfNamespace, "ZDoom");
  EXPECT_TRUE(zdoom.glNodes);
  EXPECT_EQ(zdoom.starts.player[0], 1u);
  EXPECT_EQ(zdoom.secrets, 1u);
  EXPECT_EQ(zdoom.exit, true);
  EXPECT_EQ(zdoom.compat.level, CompatLevel::Zdoom);
  EXPECT_EQ(zdoom.compat.evidence, (std::vector<std::string>{"TEXTMAP in MAP02", "UDMF namespace ZDoom in MAP02"}));
  EXPECT_TRUE(zdoom.warnings.empty());

  platform::MemoryFile file(wad);
  // Draws the second map straight from its TEXTMAP, to show that the drawing pass reads UDMF as
  // well as the binary lumps and applies the same secret rule to both sides of a line.
  RecordedDrawing drawing;
  EXPECT_FALSE(drawMap(file, maps[1].map, drawing));
  ASSERT_EQ(drawing.lines.size(), 1u);
  EXPECT_EQ(drawing.lines[0].x2, 8);
  EXPECT_TRUE(drawing.lines[0].twoSided);
  EXPECT_EQ(drawing.lines[0].special, 243);
  EXPECT_TRUE(drawing.lines[0].secret);  // its back faces the secret sector
  ASSERT_EQ(drawing.things.size(), 1u);
  EXPECT_EQ(drawing.things[0].kind.role, ThingKind::Role::PlayerStart);
}

// zdoomtranslated maps keep Doom's specials, which ZDoom translates; zdoom and hexen use Hexen's.
TEST(UdmfMaps, EachNamespaceReadsSecretsAndExitsByItsRules) {
  struct Case {
    const char* udmfNamespace;
    int lineSpecial, sectorSpecial;
    std::uint64_t secrets;
    bool exit;
  };
  // The same numbers change meaning with the namespace: 11 and 9 are an exit and a secret under
  // doom and nothing under zdoom, where 243 and 1024 take their place. The last row crosses them,
  // so a translated map must ignore Hexen's numbers. ZDoomTranslated checks that case is ignored.
  const Case cases[] = {
      {"doom", 11, 9, 1, true},
      {"zdoomtranslated", 11, 9, 1, true},
      {"ZDoomTranslated", 52, 9, 1, true},
      {"zdoom", 11, 9, 0, false},
      {"zdoom", 243, 1024, 1, true},
      {"hexen", 74, 1024, 1, true},
      {"zdoomtranslated", 243, 1024, 0, false},
  };
  for (const Case& c : cases) {
    // sidefront names the sidedef and that names the sector, so line and sector are properly
    // connected and no warning or missing record can interfere with the specials.
    const std::string textmap = "namespace = \"" + std::string(c.udmfNamespace) +
                                "\";\nthing { type = 1; skill3 = true; single = true; }\n"
                                "vertex { x = 0; y = 0; }\nvertex { x = 64; y = 0; }\n"
                                "linedef { v1 = 0; v2 = 1; sidefront = 0; special = " +
                                std::to_string(c.lineSpecial) +
                                "; }\nsidedef { sector = 0; }\nsector { special = " + std::to_string(c.sectorSpecial) +
                                "; }\n";
    const auto maps = analyseWad(WadBuilder().udmfMap("MAP01", textmap).build());
    ASSERT_EQ(maps.size(), 1u);
    const std::string what = std::string(c.udmfNamespace) + " line " + std::to_string(c.lineSpecial) + " sector " +
                             std::to_string(c.sectorSpecial);
    EXPECT_EQ(maps[0].facts.secrets, c.secrets) << what;
    EXPECT_EQ(maps[0].facts.exit, c.exit) << what;
  }
}

// Editors write some integers as floats: a thing's type 3004.0 is a zombieman.
TEST(UdmfMaps, AFloatTypeIsItsWholeNumber) {
  const std::string textmap =
      "namespace = \"zdoom\";\nthing { type = 1; skill3 = true; single = true; }\n"
      "thing { type = 3004.0; skill3 = true; single = true; }\nthing { type = 9.0; skill3 = true; single = true; }\n";
  const auto maps = analyseWad(WadBuilder().udmfMap("MAP01", textmap).build());
  ASSERT_EQ(maps.size(), 1u);
  // Zombieman and sergeant, 20 + 30. Both types are written as floats, and reading them as 0 or as
  // unknown would leave the counters empty.
  expectPlay(maps[0].facts, Single, 3, {{Monsters, 2}, {Kills, 2}, {MonsterHp, 20 + 30}});
}

TEST(UdmfMaps, ASyntaxErrorIsAWarningAndTheRestIsRead) {
  const std::string textmap =
      "namespace = \"doom\";\nthing { type = 1 }\nthing { type = 3004; skill1 = true; single = true; }\n";
  const MapFacts f = onlyMap(WadBuilder().lump("E1M1").lump("TEXTMAP", textmap).lump("ENDMAP").build());
  ASSERT_FALSE(f.warnings.empty());
  // rfind with position 0 looks for the text at the start of the string alone, so this is a prefix
  // check. The words of the message after the line number are left open.
  EXPECT_EQ(f.warnings.front().rfind("TEXTMAP line 2", 0), 0u) << f.warnings.front();
  expectPlay(f, Single, 1, {{Monsters, 1}, {Kills, 1}, {MonsterHp, 20}});
}

// However many errors a TEXTMAP holds, it is read to its end; only the warnings are capped.
TEST(UdmfMaps, ErrorsNeverEndTheReadingAndUnknownKeysAreNoError) {
  std::string manyErrors = "namespace = \"doom\";\n";
  for (int line = 2; line <= 16; ++line) manyErrors += "@;\n";
  // The odd keys, numbers among them, must pass without an error; otherwise the count of 5 more
  // would be higher. The thing has to survive them too: if it were dropped, "no player 1 start"
  // would join the warnings.
  manyErrors += "thing { type = 1; 1 = true; 42 = 7; user_x = 3; skill1 = true; single = true; }\n";
  manyErrors += "thing { type = 3004; skill1 = true; single = true; }\n";
  std::vector<std::string> listed;
  for (int line = 2; line <= 11; ++line)
    listed.push_back("TEXTMAP line " + std::to_string(line) + ": unexpected character '@'");
  listed.insert(listed.end(), {"5 more UDMF syntax errors", "no exit"});
  const struct {
    const char* what;
    std::string textmap;
    std::vector<std::string> warnings;
    std::uint64_t monsters;
  } cases[] = {
      {"fifteen errors, then the things", manyErrors, listed, 1},
      {"a TEXTMAP of zero bytes", "", {"empty TEXTMAP", "no player 1 start"}, 0},
  };
  for (const auto& c : cases) {
    const MapFacts f = onlyMap(WadBuilder().lump("MAP01").lump("TEXTMAP", c.textmap).lump("ENDMAP").build());
    EXPECT_EQ(f.format, MapFormat::Udmf) << c.what;
    EXPECT_EQ(f.warnings, c.warnings) << c.what;
    expectPlay(f, Single, 1, c.monsters ? Counts{{Monsters, 1}, {MonsterHp, 20}, {Kills, 1}} : Counts{});
  }
}

// Hands the handler inside every key of every block, whatever it chooses.
class EveryKey final : public udmf::Handler {
 public:
  explicit EveryKey(udmf::Handler& inner) : inner_(inner) {}
  void globalAssignment(std::string_view key, const udmf::Value& value) override {
    inner_.globalAssignment(key, value);
  }
  void beginBlock(std::string_view type) override { inner_.beginBlock(type); }
  void blockAssignment(std::string_view key, const udmf::Value& value) override { inner_.blockAssignment(key, value); }
  void endBlock() override { inner_.endBlock(); }
  void syntaxError(const std::string& message) override { inner_.syntaxError(message); }
  // Forwarded so that the wrapper differs from the bare handler in the choice of keys and in
  // nothing else; a different answer here could change the warnings.
  bool listsSyntaxErrors() const override { return inner_.listsSyntaxErrors(); }

 private:
  // A reference and not a copy: the results gather in the wrapped handler and its tally, which
  // must outlive the wrapper.
  udmf::Handler& inner_;
};

// The keys the map handler chooses are all the keys it reads: with every key of the base UDMF
// namespaces and ZDoom's set, in upper case too, it finds what it finds when it hears them all.
TEST(UdmfMaps, TheMapHandlerChoosesEveryKeyItReads) {
  std::string textmap;
  for (const char* space : {"doom", "zdoom"}) {
    textmap = "namespace = \"" + std::string(space) + "\";\n";
    for (const int type : {1, 2, 3004, 3001, 9001, 2014, 5, 888, 16}) {
      // Mixes the keys that matter with others, writes some in upper case and puts a brace inside
      // a quoted comment, which must not end the block. The type varies the position, and 3004
      // gives x = 94.5. Odd types get coop and the dog alone is a friend, so a lost key would
      // change a count.
      textmap += "thing { id = 3; x = " + std::to_string(type % 97) +
                 ".5; y = -8; height = 4; angle = 90; type = " + std::to_string(type) +
                 "; skill1 = true; SKILL2 = true; skill3 = true; skill4 = false; Skill5 = true; ambush = true; "
                 "single = true; dm = true; coop = " +
                 std::string(type % 2 ? "true" : "false") + "; friend = " + (type == 888 ? "true" : "false") +
                 "; dormant = true; class1 = true; standing = true; special = 243; arg0 = 1; comment = \"}\"; }\n";
    }
    textmap +=
        "vertex { x = -64.25; y = 96; zfloor = 3; }\nvertex { X = 128; Y = -32.5; }\n"
        "linedef { id = 1; v1 = 0; v2 = 1; blocking = true; twosided = true; secret = true; dontdraw = true; "
        "special = 11; arg0 = 74; sidefront = 0; sideback = 1; playercross = true; repeatspecial = true; }\n"
        "linedef { v1 = 1; v2 = 0; SPECIAL = 242; sidefront = 1; }\n"
        "sidedef { offsetx = 1; offsety = 2; texturetop = \"A\"; texturebottom = \"B\"; texturemiddle = \"C\"; "
        "sector = 1; }\nsidedef { sector = 0; }\n"
        "sector { heightfloor = 8; heightceiling = 128; texturefloor = \"F\"; textureceiling = \"G\"; "
        "lightlevel = 160; special = 1024; id = 2; secret = true; }\nsector { special = 9; Secret = false; }\n"
        "sector { special = 75; }\n";
    // Builds a new tally and handler for each run, so that the two runs can't share counts.
    // Everything but the handler given to the reader is the same.
    const auto factsOf = [&](bool everyKey) {
      MapTally tally(udmfMap());
      UdmfMapHandler handler(tally);
      EveryKey wrapped(handler);
      platform::MemoryFile file(textmap);
      // The cast gives both arms of the conditional a common type: the wrapper and the map handler
      // are both Handlers, but neither is the other.
      udmf::readTextmap(file, 0, textmap.size(), everyKey ? static_cast<udmf::Handler&>(wrapped) : handler);
      // Called on the map handler itself in both runs, since the wrapper has no finish of its own.
      handler.finish();
      return tally.finish();
    };
    const MapFacts chosen = factsOf(false);
    const MapFacts all = factsOf(true);
    SCOPED_TRACE(space);
    EXPECT_EQ(chosen.play, all.play);
    EXPECT_EQ(chosen.starts.player, all.starts.player);
    EXPECT_EQ(chosen.starts.deathmatch, all.starts.deathmatch);
    EXPECT_EQ(chosen.geometry.vertices, all.geometry.vertices);
    EXPECT_EQ(chosen.geometry.linedefs, all.geometry.linedefs);
    EXPECT_EQ(chosen.geometry.sidedefs, all.geometry.sidedefs);
    EXPECT_EQ(chosen.geometry.sectors, all.geometry.sectors);
    ASSERT_TRUE(chosen.geometry.bounds && all.geometry.bounds);
    EXPECT_EQ(chosen.geometry.bounds->minX, all.geometry.bounds->minX);
    EXPECT_EQ(chosen.geometry.bounds->maxY, all.geometry.bounds->maxY);
    EXPECT_EQ(chosen.secrets, all.secrets);
    EXPECT_EQ(chosen.exit, all.exit);
    EXPECT_EQ(chosen.exitEvidence, all.exitEvidence);
    EXPECT_EQ(chosen.compat.level, all.compat.level);
    EXPECT_EQ(chosen.compat.evidence, all.compat.evidence);
    EXPECT_EQ(chosen.warnings, all.warnings);
    // Not a comparison of two empty maps: the keys were read.
    EXPECT_GT(all.play[0][2][0], 0u);
    EXPECT_EQ(all.geometry.bounds->minX, -64.25);
    EXPECT_GT(all.secrets, 0u);
    // Both namespaces must find an exit, though by different rules: line special 11 under doom,
    // sector special 75 under zdoom.
    EXPECT_EQ(all.exit, true);
  }
}

// ---- the games' thing tables and a mod's actors ------------------------------------------

TEST(GameCatalogues, TablesAreInAscendingOrderOfTypeEachTypeOnce) {
  for (const auto& table : {hereticThings(), hexenThings()}) {
    ASSERT_FALSE(table.empty());
    // A strict comparison covers both promises of the test's name: a type out of order fails, and
    // so does one that is listed twice.
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].type, table[i].type) << table[i].type;
    for (const CatalogueThing& row : table) {
      // Only monsters and bosses have spawn health, and only they count as kills.
      const bool fighter = row.counter == PlayCounter::Monsters || row.counter == PlayCounter::Bosses;
      EXPECT_EQ(fighter, row.hitPoints > 0) << row.type;
      EXPECT_EQ(fighter, row.countKill) << row.type;
    }
  }
  // First and last type serve as a cheap guard against rows lost at either end, which the order
  // check can't notice.
  EXPECT_EQ(hereticThings().front().type, 5);
  EXPECT_EQ(hereticThings().back().type, 2035);
  EXPECT_EQ(hexenThings().front().type, 5);
  EXPECT_EQ(hexenThings().back().type, 10503);
}

TEST(GameCatalogues, EachGameKnowsItsOwnNumbers) {
  // One expected classification per game and number. zdoomThing tells whether the number comes
  // from ZDoom and not from the game itself, which differs even for the same number: 9001 is
  // ZDoom's in Heretic and the game's own in Hexen.
  struct Case {
    ThingGame game;
    std::int32_t type;
    PlayCounter counter;
    std::uint32_t hitPoints;
    bool countKill, countItem, zdoomThing;
  };
  const Case cases[] = {
      {ThingGame::Heretic, 7, PlayCounter::Bosses, 2000, true, false, false},     // D'Sparil, DOOM's spider
      {ThingGame::Heretic, 16, PlayCounter::Ammo, 0, false, false, false},        // mace spheres, DOOM's cyberdemon
      {ThingGame::Heretic, 66, PlayCounter::Monsters, 40, true, false, false},    // gargoyle
      {ThingGame::Heretic, 8, PlayCounter::Ammo, 0, false, true, false},          // bag of holding counts
      {ThingGame::Heretic, 1250, PlayCounter::Engine, 0, false, false, false},    // an ambient sound
      {ThingGame::Heretic, 9001, PlayCounter::Engine, 0, false, false, true},     // ZDoom's map spot
      {ThingGame::Heretic, 3001, PlayCounter::Unknown, 0, false, false, false},   // DOOM's imp
      {ThingGame::Hexen, 10030, PlayCounter::Monsters, 175, true, false, false},  // ettin
      {ThingGame::Hexen, 254, PlayCounter::Bosses, 640, true, false, false},      // death wyvern
      {ThingGame::Hexen, 9, PlayCounter::Misc, 0, false, false, false},           // a rock, not the maulotaur
      {ThingGame::Hexen, 9001, PlayCounter::Engine, 0, false, false, false},      // Hexen's own map spot
      {ThingGame::Hexen, 9101, PlayCounter::Engine, 0, false, false, false},      // player 6 start
      {ThingGame::Hexen, 83, PlayCounter::Bonus, 0, false, false, false},         // wings: no item tally
      {ThingGame::Doom, 3006, PlayCounter::Monsters, 100, false, false, false},   // the lost soul
      {ThingGame::Doom, 72, PlayCounter::Misc, 0, true, false, false},            // Commander Keen
      {ThingGame::Doom, 9057, PlayCounter::Monsters, 60, true, false, true},      // stealth imp
      {ThingGame::Doom, 2014, PlayCounter::Bonus, 0, false, true, false},         // health bonus
      {ThingGame::Doom, 2025, PlayCounter::Bonus, 0, false, false, false},        // radiation suit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const ThingKind kind = classifyGameThing(c.game, c.type);
    EXPECT_EQ(kind.counter, c.counter);
    EXPECT_EQ(kind.hitPoints, c.hitPoints);
    EXPECT_EQ(kind.countsKill, c.countKill);
    EXPECT_EQ(kind.countsItem, c.countItem);
    EXPECT_EQ(kind.zdoomThing, c.zdoomThing);
  }
  // Number 3 and number 11 are starts in all three games, so they must be recognised whichever
  // game is asked and whatever its table holds.
  for (const ThingGame game : {ThingGame::Doom, ThingGame::Heretic, ThingGame::Hexen}) {
    EXPECT_EQ(classifyGameThing(game, 3).role, ThingKind::Role::PlayerStart);
    EXPECT_EQ(classifyGameThing(game, 11).role, ThingKind::Role::DeathmatchStart);
  }
}

TEST(GameCatalogues, WhichGamesDefineANumber) {
  // Asks just whether a game has the number, not what it stands for there. 66, for example, is
  // true for all three although the creatures differ.
  struct Case {
    std::int32_t type;
    bool doom, heretic, hexen;
  };
  // Heretic's numbers are nearly all DOOM's too; Hexen's 3000-3002 are its polyobject spots.
  const Case cases[] = {{5, true, true, true},       {66, true, true, true},     {2035, true, true, false},
                        {3001, true, false, true},   {3004, true, false, false}, {90, false, true, true},
                        {10030, false, false, true}, {1205, false, true, false}, {1405, false, false, true},
                        {20000, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(gameDefinesThing(ThingGame::Doom, c.type), c.doom);
    EXPECT_EQ(gameDefinesThing(ThingGame::Heretic, c.type), c.heretic);
    EXPECT_EQ(gameDefinesThing(ThingGame::Hexen, c.type), c.hexen);
  }
}

// An empty parent means that the actor names none, and without a number it can't be placed in a
// map directly. Other properties keep their defaults, so what a test sets afterwards through
// back() is what the actor itself declares.
mods::ActorDefinition actor(std::string name, std::string parent, std::optional<std::int32_t> number = std::nullopt) {
  mods::ActorDefinition definition;
  definition.name = std::move(name);
  definition.parent = std::move(parent);
  definition.editorNumber = number;
  return definition;
}

TEST(ActorKinds, ParentChainsFlagsAndReplacementsDecideTheKinds) {
  mods::ActorFindings findings;
  // A reference to the vector, not to an element, so it stays good as actors are added. Each
  // back() below sets a property of the actor pushed last.
  auto& a = findings.actors;
  a.push_back(actor("Grunt", "", 20010));
  a.back().health = 40;
  a.back().monster = true;
  // Declares nothing of its own. Its health of 40 and its being a monster must come from Grunt,
  // and Commander gets them from there through two steps.
  a.push_back(actor("Sergeant", "Grunt", 20011));
  a.push_back(actor("Commander", "Sergeant", 20012));
  a.back().boss = true;
  // Has no number, but replaces DoomImp, so it takes effect under the imp's 3001 with 90 hit
  // points. The parent DoomImp supplies the rest.
  a.push_back(actor("FireImp", "DoomImp"));
  a.back().replaces = "DoomImp";
  a.back().health = 90;
  a.push_back(actor("SpiritOrb", "Inventory", 20020));
  a.back().countItem = true;
  // Turns off an inherited property: as a child of Grunt it would count as a kill. An optional
  // flag lets "set to false" be told from "not set".
  a.push_back(actor("Pet", "Grunt", 20021));
  a.back().countKill = false;
  a.back().friendly = true;
  a.push_back(actor("ImpOrCaco", "RandomSpawner", 20022));
  a.back().firstDropItem = "Cacodemon";
  a.push_back(actor("Marker", "", 20023));
  // Two actors that name each other as parent. Following the chain has to stop, and the result is
  // an Unknown and not an endless loop.
  a.push_back(actor("Loop1", "Loop2", 20024));
  a.push_back(actor("Loop2", "Loop1"));
  a.push_back(actor("MiniCyber", "Grunt"));
  a.back().replaces = "Cyberdemon";
  a.push_back(actor("ShellPile", "Ammo"));
  a.back().replaces = "ShotgunGuy";
  a.push_back(actor("Column30", "", 30));  // DOOM's own number given to a marker of the mod
  a.push_back(actor("RainSpawner128", "Actor"));
  a.back().language = mods::ActorLanguage::Zscript;
  // These assign numbers apart from the actors' own: 10011 goes to an actor without a number,
  // 20030 to a class of the game, and an empty name takes away 20023, which Marker had given
  // itself.
  findings.editorNumbers = {{10011, "RainSpawner128"}, {20023, ""}, {20030, "Shotgun"}};

  const auto kinds = actorThingKinds(findings, ThingGame::Doom);
  using L = mods::ActorLanguage;
  struct Case {
    std::int32_t number;
    PlayCounter counter;
    std::uint32_t hitPoints;
    bool countKill, countItem, friendly;
    // Tells which language defined the thing behind a number. It's empty for the game's own
    // numbers, even when a mod replaced what they spawn, and for 20030, where a new number leads
    // to a class of the game.
    std::optional<mods::ActorLanguage> definedBy;
  };
  // The replacements show what is kept: MiniCyber has Grunt's 40 hit points but remains a boss
  // under 16, whereas ShellPile, being ammo, turns the shotgun guy's number 9 from a monster into
  // an item with no hit points and no kill.
  const Case cases[] = {
      {20010, PlayCounter::Monsters, 40, true, false, false, L::Decorate},
      {20011, PlayCounter::Monsters, 40, true, false, false, L::Decorate},  // inherited
      {20012, PlayCounter::Bosses, 40, true, false, false, L::Decorate},    // +BOSS
      {3001, PlayCounter::Monsters, 90, true, false, false, std::nullopt},  // the imp's number, other health
      {20020, PlayCounter::Bonus, 0, false, true, false, L::Decorate},
      {20021, PlayCounter::Monsters, 40, false, false, true, L::Decorate},
      {20022, PlayCounter::Monsters, 400, true, false, false, L::Decorate},  // as its first DropItem
      {20024, PlayCounter::Unknown, 0, false, false, false, L::Decorate},    // a chain that loops
      {16, PlayCounter::Bosses, 40, true, false, false, std::nullopt},       // keeps the boss's counter
      {9, PlayCounter::Ammo, 0, false, false, false, std::nullopt},          // an item for a monster
      {30, PlayCounter::Misc, 0, false, false, false, std::nullopt},
      {10011, PlayCounter::Misc, 0, false, false, false, L::Zscript},
      {20030, PlayCounter::Weapons, 0, false, false, false, std::nullopt},  // a number for DOOM's shotgun
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const auto found = kinds.find(c.number);
    // An ASSERT, because the lines below dereference the iterator.
    ASSERT_NE(found, kinds.end());
    EXPECT_EQ(found->second.counter, c.counter);
    EXPECT_EQ(found->second.hitPoints, c.hitPoints);
    EXPECT_EQ(found->second.countsKill, c.countKill);
    EXPECT_EQ(found->second.countsItem, c.countItem);
    EXPECT_EQ(found->second.friendly, c.friendly);
    EXPECT_EQ(found->second.definedBy, c.definedBy);
  }
  EXPECT_EQ(kinds.count(20023), 0u);  // DoomEdNums took the number away again
  // An actor that sets no Health and inherits none has the engine's 1000.
  mods::ActorFindings plain;
  plain.actors.push_back(actor("Blob", "", 20050));
  plain.actors.back().monster = true;
  // The default applies when no actor in the chain sets Health. Grunt's children don't get it, as
  // they inherit 40.
  EXPECT_EQ(actorThingKinds(plain, ThingGame::Doom).at(20050).hitPoints, 1000u);
  // DOOM's classes have no numbers in the other games.
  EXPECT_EQ(actorThingKinds(findings, ThingGame::Heretic).count(3001), 0u);
}

TEST(ActorKinds, AMapIsCountedWithItsFilesRulesAndItsEvidenceNamesTheLump) {
  mods::ActorFindings findings;
  findings.actors.push_back(actor("Grunt", "", 20010));
  findings.actors.back().health = 40;
  findings.actors.back().monster = true;
  // The rules combine a game's table with the numbers of a mod's actors. Like the other parts of
  // the context they are passed by pointer, so this object has to live as long as the analyses
  // that use it.
  const ThingRules rules(ThingGame::Doom, actorThingKinds(findings, ThingGame::Doom));
  MapLumps lumps;
  lumps.things = test::thingsLump({{1, 7}, {20010, 7}, {20010, 7}, {3001, 7}});
  platform::MemoryFile file(wadWithMap("MAP04", lumps));
  const auto maps = test::findMaps(file);
  ASSERT_EQ(maps.size(), 1u);
  FileContext context;
  context.rules = &rules;
  const MapFacts facts = analyseMap(file, maps.front(), context);
  // Index 3 is skill 4. Two Grunts of 40 and an imp of 60 make the 140 hit points below.
  const SkillPlay& uv = facts.play[static_cast<std::size_t>(PlayMode::Single)][3];
  EXPECT_EQ(uv[static_cast<std::size_t>(PlayCounter::Monsters)], 3u);
  EXPECT_EQ(uv[static_cast<std::size_t>(PlayCounter::MonsterHp)], 140u);
  EXPECT_EQ(uv[static_cast<std::size_t>(PlayCounter::Unknown)], 0u);
  // Two things of type 20010 give a single line. The imp comes from the game's own table and gives
  // none.
  EXPECT_EQ(facts.compat.evidence, std::vector<std::string>{"DECORATE thing 20010 in MAP04"});
  EXPECT_TRUE(facts.things.has_value());  // a DOOM map keeps veldrun's columns

  // The same map in a Heretic file: Heretic's table, and none of DOOM's columns.
  const ThingRules hereticRules(ThingGame::Heretic, {});
  // The context is reused with other rules for the same map and file, so the differences that
  // follow come from the rules alone.
  context.rules = &hereticRules;
  const MapFacts heretic = analyseMap(file, maps.front(), context);
  const SkillPlay& hereticUv = heretic.play[static_cast<std::size_t>(PlayMode::Single)][3];
  // Without the mod's actors the two Grunts are unknown, and DOOM's imp is no number of Heretic's:
  // three in all. The player start is still recognised and isn't among them.
  EXPECT_EQ(hereticUv[static_cast<std::size_t>(PlayCounter::Unknown)], 3u);
  EXPECT_FALSE(heretic.things.has_value());
}

}  // namespace
}  // namespace veldrun::maps
