// The built veldrun-probe end to end: the same facts as veldrun's boxes on real, fixture
// and generated WADs; bad input as records; the command line; the folder walk; the same
// bytes for every -j; CSV read back by Python's csv module. Every JSON output is checked
// against the record schema.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "level/ThingCatalogue.h"
#include "support/BoxReader.h"
#include "support/Fixtures.h"
#include "support/HostileWads.h"
#include "support/OptionalTools.h"
#include "support/RecordSchema.h"
#include "support/RunProgram.h"
#include "support/SameFacts.h"
#include "support/WadBuilder.h"
#include "tools/SampleWad.h"
#include "wad/LumpCatalogues.h"

namespace fs = std::filesystem;

namespace veldrun::test {
namespace {

constexpr unsigned nobody = 65534;

// Writes the file, its folders too, and returns its path.
std::string writeFileAndName(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  writeFile(path, bytes);
  return path.string();
}

ProgramResult runProbe(const std::vector<std::string>& arguments, const fs::path& folder,
                       std::optional<unsigned> userId = std::nullopt,
                       const std::string& executable = probeExecutable()) {
  ProgramRun run;
  run.executable = executable;
  run.arguments = arguments;
  run.workingFolder = folder;
  run.userId = userId;
  run.timeoutSeconds = 120;
  return runProgram(run);
}

ProgramResult runVeldrun(const std::vector<std::string>& arguments, const fs::path& folder) {
  ProgramRun run;
  run.arguments = arguments;
  run.workingFolder = folder;
  return runProgram(run);
}

// The JSON Lines records of a run, checked against the schema.
ParsedRecords recordsOf(const ProgramResult& result) {
  ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  return parsed;
}

std::string errorKind(const rapidjson::Value& record) {
  return record.HasMember("error") ? record["error"]["kind"].GetString() : "";
}

// Compares the probe's record of a WAD with veldrun's boxes; false when veldrun does not
// accept the WAD, so there are no boxes to compare with.
bool expectSameFacts(const fs::path& wad, const rapidjson::Value& record) {
  const ProgramResult boxes = runVeldrun({"-f", "-l", "-y", wad.string()}, wad.parent_path());
  if (boxes.exitStatus != 0) return false;
  EXPECT_EQ(differencesFromBoxes(readBoxes(boxes.output), record), "") << wad;
  return true;
}

class ProbeEndToEnd : public testing::Test {
 protected:
  TemporaryFolder folder;
};

// The probe and veldrun count with the same code, so a fresh run of veldrun would agree with
// any counting fault: the records are held against the golden boxes, which are fixed, and a
// few of the sample's figures are worked out by hand from its things.
TEST_F(ProbeEndToEnd, SameFactsAsTheBoxesForTheSampleAndTheGoldenFixtures) {
  struct Fixture {
    std::string path;
    const char* golden;  // the boxes of veldrun -f -l; none: a fresh run's (a file summary alone is golden)
  };
  const std::vector<Fixture> fixtures = {
      {std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad", "sample_f_l.txt"},
      {writeFileAndName(folder / "sample.wad", sampleWad()), "sample_f_l.txt"},
      {writeFileAndName(folder / "MYLEVELS.WAD", myLevelsWad()), "mylevels_f_l.txt"},
      {writeFileAndName(folder / "mywad.wad", WadBuilder()
                                                  .lump("E1M1")
                                                  .lump("THINGS", thingsLump({{1, 7}}))
                                                  .lump("D_E1M1", "MUS")
                                                  .lump("D_RUNNIN", "MUS")
                                                  .build()),
       nullptr},
  };
  std::vector<std::string> paths;
  for (const Fixture& fixture : fixtures) paths.push_back(fixture.path);
  const ProgramResult result = runProbe(paths, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  EXPECT_EQ(result.error, "");
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), paths.size());
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    if (fixtures[i].golden) {
      const Boxes golden = readBoxes(readFile(goldenFolder() / fixtures[i].golden));
      EXPECT_EQ(differencesFromBoxes(golden, *parsed.records[i]), "") << fixtures[i].path;
    }
    EXPECT_TRUE(expectSameFacts(paths[i], *parsed.records[i])) << "veldrun rejects " << paths[i];
  }
  // MAP01 of the sample in single player: two zombiemen (one from skill 3), a shotgun guy
  // (skills 1-3) and an imp (skills 4-5); MAP02: a demon, a cacodemon (from skill 3) and the
  // Cyberdemon (skills 4-5), a boss.
  struct Worked {
    std::size_t level;
    int skill;
    std::uint64_t bosses, monsters, monsterHp;
  };
  const Worked worked[] = {{0, 1, 0, 2, 20 + 30}, {0, 3, 0, 3, 20 + 20 + 30}, {0, 4, 0, 3, 20 + 20 + 60},
                           {1, 1, 0, 1, 150},     {1, 3, 0, 2, 150 + 400},    {1, 5, 1, 2, 4000 + 150 + 400}};
  const rapidjson::Value& levels = (*parsed.records[0])["levels"];
  for (const Worked& w : worked) {
    const rapidjson::Value& play = levels[static_cast<rapidjson::SizeType>(w.level)]["play"]["single"][w.skill - 1];
    EXPECT_EQ(play["bosses"].GetUint64(), w.bosses) << "level " << w.level << " skill " << w.skill;
    EXPECT_EQ(play["monsters"].GetUint64(), w.monsters) << "level " << w.level << " skill " << w.skill;
    EXPECT_EQ(play["monster_hp"].GetUint64(), w.monsterHp) << "level " << w.level << " skill " << w.skill;
  }
}

// Single-player play against veldrun's columns, wherever both count the same things: skills
// 1 and 2 against S12, 3 against S3, 4 and 5 against S45, category by category. (Friends
// and the probe's own categories are not in the columns; none of these WADs has them.)
void expectPlayAgreesWithThings(const rapidjson::Value& record, const std::string& wad) {
  constexpr const char* categories[] = {"bosses", "monsters", "keys", "bonus", "weapons", "ammo", "misc"};
  for (const auto& level : record["levels"].GetArray()) {
    ASSERT_TRUE(level["things"].IsObject()) << wad;
    for (int skill = 1; skill <= 5; ++skill) {
      const char* column = skill <= 2 ? "skill_1_2" : skill == 3 ? "skill_3" : "skill_4_5";
      for (const char* category : categories)
        EXPECT_EQ(level["play"]["single"][skill - 1][category].GetUint64(),
                  level["things"][column][category].GetUint64())
            << wad << " " << level["name"].GetString() << " skill " << skill << " " << category;
      EXPECT_EQ(level["play"]["single"][skill - 1]["friends"].GetUint64(), 0u);
    }
  }
}

TEST_F(ProbeEndToEnd, SameFactsAsTheBoxesForTheRealWads) {
  for (const char* name : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"})
    VELDRUN_NEED_REAL_WAD(realWadFolder() / name);
  for (const char* name : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const fs::path wad = realWadFolder() / name;
    const ProgramResult result = runProbe({"--lumps", wad.string()}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.error;
    const ParsedRecords parsed = recordsOf(result);
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& record = *parsed.records[0];
    EXPECT_GT(record["levels"].Size(), 0u) << name;
    EXPECT_EQ(record["lumps"].Size(), record["lump_count"].GetUint64());
    const bool compared = expectSameFacts(wad, record);
    if (std::string(name) == "freedoom1.wad") {
      // veldrun stops at the fourth episode, whose markers are in no list of its own: the
      // probe finds each of those maps by its lumps, named, with its counts.
      EXPECT_FALSE(compared);
      std::set<std::string> episodeFour;
      for (const auto& level : record["levels"].GetArray()) {
        ASSERT_TRUE(level["name"].IsString());
        const std::string levelName = level["name"].GetString();
        if (levelName.rfind("E4M", 0) != 0) continue;
        episodeFour.insert(levelName);
        EXPECT_STREQ(level["format"].GetString(), "doom") << levelName;
        ASSERT_TRUE(level["things"].IsObject()) << levelName;
        EXPECT_GT(level["things"]["records"].GetUint64(), 0u) << levelName;
        EXPECT_GT(level["things"]["skill_3"]["monsters"].GetUint64(), 0u) << levelName;
        EXPECT_GT(level["play"]["single"][2]["monsters"].GetUint64(), 0u) << levelName;
        EXPECT_GT(level["geometry"]["linedefs"].GetUint64(), 0u) << levelName;
        EXPECT_EQ(level["starts"]["player"][0].GetUint64(), 1u) << levelName;
      }
      EXPECT_EQ(episodeFour,
                (std::set<std::string>{"E4M1", "E4M2", "E4M3", "E4M4", "E4M5", "E4M6", "E4M7", "E4M8", "E4M9"}));
      EXPECT_EQ(record["levels"].Size(), 36u);
      EXPECT_TRUE(record.HasMember("contains"));
    } else {
      EXPECT_TRUE(compared) << name;
      expectPlayAgreesWithThings(record, name);
    }
  }
}

// Python's csv module reads CSV output back, strictly; each row as a JSON object of its columns.
ParsedRecords csvAsJson(const std::string& csv, const fs::path& folder) {
  writeFile(folder / "out.csv", csv);
  ProgramRun python;
  python.executable = findTool("python3");
  python.workingFolder = folder;
  python.arguments = {"-c",
                      "import csv, json\n"
                      "with open('out.csv', newline='') as f:\n"
                      "    rows = list(csv.reader(f, strict=True))\n"
                      "assert all(len(r) == len(rows[0]) for r in rows), 'ragged rows'\n"
                      "for r in rows[1:]:\n"
                      "    print(json.dumps(dict(zip(rows[0], r))))\n"};
  const ProgramResult read = runProgram(python);
  EXPECT_EQ(read.exitStatus, 0) << read.error;
  ParsedRecords rows = parseJsonLines(read.output);
  EXPECT_EQ(rows.problem, "");
  return rows;
}

// ---- maps found by their structure, end to end ---------------------------------------

// One map of Doom format after its header; Hexen format with a BEHAVIOR lump.
std::string mapLumps(WadBuilder& wad, const std::string& header, const std::string& things, const std::string& lines,
                     const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& sectors,
                     bool hexen = false) {
  wad.lump(header).lump("THINGS", things).lump("LINEDEFS", lines).lump("SIDEDEFS");
  wad.lump("VERTEXES", vertexesLump(vertices)).lump("SECTORS", sectorsLump(sectors));
  if (hexen) wad.lump("BEHAVIOR", std::string(16, '\0'));
  return header;
}

// E1M1 with an exit line, and E1M10 beside it (a launcher's E1M1) with a secret and no exit.
std::string episodeWad() {
  WadBuilder wad;
  mapLumps(wad, "E1M1", thingsLump({{1, 7}, {3001, 7}}), linedefsLump({{0, 1, 0, 11}}), {{0, 0}, {64, 0}}, {0});
  mapLumps(wad, "E1M10", thingsLump({{1, 7}, {3004, 7}, {3004, 4}}), linedefsLump({{0, 1, 0, 0}}), {{0, 0}, {0, -32}},
           {9});
  return wad.build();
}

// Names veldrun's lists lack: E4M1 with a Boom flag, MAP33 with a Boom line special and an
// exit, and a map of a mod's own name with four deathmatch starts and a friendly dog.
std::string beyondWad() {
  WadBuilder wad;
  mapLumps(wad, "E4M1", thingsLump({{1, 7}, {3001, 7 | 32}}), linedefsLump({{0, 1, 0, 11}}), {{0, 0}, {8, 8}}, {0});
  mapLumps(wad, "MAP33", thingsLump({{1, 7}}), linedefsLump({{0, 1, 0, 242}, {1, 0, 0, 52}}), {{0, 0}, {8, 8}}, {0});
  mapLumps(wad, "MYLEVEL", thingsLump({{1, 7}, {11, 7}, {11, 7}, {11, 7}, {11, 7}, {888, 7 | 128}}),
           linedefsLump({{0, 1, 0, 0}}), {{-16, 4}, {16, -4}}, {0});
  return wad.build();
}

// A Hexen-format map: a single-player imp with class bits, a coop-only shotgun guy, Exit_Normal.
std::string hexenWad() {
  WadBuilder wad;
  mapLumps(wad, "MAP01", hexenThingsLump({{1, 7 | 256 | 512 | 1024}, {3001, 7 | 256 | 32 | 64}, {9, 7 | 512}}),
           hexenLinedefsLump({{0, 1, 0, 243}}), {{0, 0}, {32, 32}}, {0}, true);
  return wad.build();
}

// UDMF maps in the doom and the ZDoom namespace (the case as written), the second with ZNODES.
std::string udmfWad() {
  const std::string doomMap =
      "namespace = \"doom\";\n"
      "thing { type = 1; skill1 = true; skill2 = true; skill3 = true; skill4 = true;\n"
      "        skill5 = true; single = true; coop = true; dm = true; }\n"
      "thing { type = 3002; skill3 = true; single = true; }\n"
      "vertex { x = 0.0; y = 0.0; }\nvertex { x = 128.5; y = -64.0; }\n"
      "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 11; }\n"
      "sidedef { sector = 0; }\nsector { special = 9; }\n";
  const std::string zdoomMap =
      "namespace = \"ZDoom\";\nthing { type = 1; skill3 = true; single = true; }\n"
      "vertex { x = 0; y = 0; }\nvertex { x = 8; y = 0; }\n"
      "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 243; }\n"
      "sidedef { sector = 0; }\nsector { secret = true; }\n";
  return WadBuilder().udmfMap("MAP01", doomMap).udmfMap("MAP02", zdoomMap, true).build();
}

// GL nodes after MAP01 belong to it; MAP02 has none.
std::string glWad() {
  WadBuilder wad;
  mapLumps(wad, "MAP01", thingsLump({{1, 7}}), linedefsLump({{0, 1, 0, 11}}), {{0, 0}, {8, 0}}, {0});
  for (const char* gl : {"GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"}) wad.lump(gl);
  mapLumps(wad, "MAP02", thingsLump({{1, 7}}), linedefsLump({{0, 1, 0, 11}}), {{0, 0}, {8, 0}}, {0});
  return wad.build();
}

std::vector<std::string> strings(const rapidjson::Value& array) {
  std::vector<std::string> out;
  for (const auto& item : array.GetArray()) out.emplace_back(item.GetString());
  return out;
}

std::uint64_t played(const rapidjson::Value& level, const char* mode, int skill, const char* counter) {
  return level["play"][mode][skill - 1][counter].GetUint64();
}

// What a level object holds, worked out by hand from its fixture.
struct ExpectedLevel {
  std::string name;
  std::string format;
  std::optional<std::string> udmfNamespace;
  bool glNodes = false;
  std::array<bool, 3> modes{};       // single, deathmatch, coop
  bool things = true;                // veldrun's columns, for Doom format
  std::uint64_t skill3Monsters = 0;  // single player, skill 3
  std::uint64_t skill3MonsterHp = 0;
  std::array<std::uint64_t, 4> playerStarts{};
  std::uint64_t deathmatchStarts = 0;
  std::array<double, 4> bounds{};  // min_x, min_y, max_x, max_y
  std::uint64_t secrets = 0;
  bool exit = false;
  std::string compat = "vanilla";
  std::vector<std::string> evidence;
  std::vector<std::string> warnings;
  std::string nodes = "none";  // none of these fixtures has a node tree
};

void expectLevel(const rapidjson::Value& level, const ExpectedLevel& e) {
  SCOPED_TRACE(e.name);
  EXPECT_EQ(level["name"].GetString(), e.name);
  EXPECT_EQ(level["format"].GetString(), e.format);
  EXPECT_EQ(level.HasMember("namespace"), e.udmfNamespace.has_value());
  if (e.udmfNamespace) {
    EXPECT_EQ(level["namespace"].GetString(), *e.udmfNamespace);
  }
  EXPECT_EQ(level["gl_nodes"].GetBool(), e.glNodes);
  EXPECT_EQ(level["modes"]["single"].GetBool(), e.modes[0]);
  EXPECT_EQ(level["modes"]["deathmatch"].GetBool(), e.modes[1]);
  EXPECT_EQ(level["modes"]["coop"].GetBool(), e.modes[2]);
  EXPECT_EQ(level["things"].IsObject(), e.things);
  EXPECT_EQ(level["things"].IsNull(), !e.things);
  EXPECT_EQ(played(level, "single", 3, "monsters"), e.skill3Monsters);
  EXPECT_EQ(played(level, "single", 3, "monster_hp"), e.skill3MonsterHp);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(level["starts"]["player"][i].GetUint64(), e.playerStarts[i]);
  EXPECT_EQ(level["starts"]["deathmatch"].GetUint64(), e.deathmatchStarts);
  const auto& bounds = level["geometry"]["bounds"];
  EXPECT_EQ(bounds["min_x"].GetDouble(), e.bounds[0]);
  EXPECT_EQ(bounds["min_y"].GetDouble(), e.bounds[1]);
  EXPECT_EQ(bounds["max_x"].GetDouble(), e.bounds[2]);
  EXPECT_EQ(bounds["max_y"].GetDouble(), e.bounds[3]);
  EXPECT_EQ(level["secrets"].GetUint64(), e.secrets);
  EXPECT_EQ(level["exit"].GetBool(), e.exit);
  EXPECT_EQ(level["compat"]["level"].GetString(), e.compat);
  EXPECT_EQ(strings(level["compat"]["evidence"]), e.evidence);
  EXPECT_EQ(level["nodes"].GetString(), e.nodes);
  std::vector<std::string> warnings = e.warnings;
  // A binary map without nodes loads only in the ports that build them, and says so first.
  if (e.nodes == "none" && e.format != "udmf")
    warnings.insert(warnings.begin(), "no nodes: only ports that build nodes (GZDoom, Woof) load it");
  EXPECT_EQ(strings(level["warnings"]), warnings);
}

TEST_F(ProbeEndToEnd, MapsFoundByTheirStructureWithTheirFacts) {
  const std::vector<std::pair<std::string, std::string>> fixtures = {{"episode.wad", episodeWad()},
                                                                     {"beyond.wad", beyondWad()},
                                                                     {"hexen.wad", hexenWad()},
                                                                     {"udmf.wad", udmfWad()},
                                                                     {"gl.wad", glWad()}};
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : fixtures) paths.push_back(writeFileAndName(folder / name, bytes));
  const ProgramResult result = runProbe(paths, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), fixtures.size());
  const auto levelsOf = [&](std::size_t file) -> const rapidjson::Value& { return (*parsed.records[file])["levels"]; };
  const std::array<bool, 3> single = {true, false, false};

  // E1M10 is a map of its own; veldrun's grid marks E1M1 for both.
  ASSERT_EQ(levelsOf(0).Size(), 2u);
  expectLevel(
      levelsOf(0)[0],
      {"E1M1", "doom", {}, false, single, true, 1, 60, {1, 0, 0, 0}, 0, {0, 0, 64, 0}, 0, true, "vanilla", {}, {}});
  expectLevel(levelsOf(0)[1], {"E1M10",
                               "doom",
                               {},
                               false,
                               single,
                               true,
                               1,
                               20,
                               {1, 0, 0, 0},
                               0,
                               {0, -32, 0, 0},
                               1,
                               false,
                               "vanilla",
                               {},
                               {"no exit"}});
  EXPECT_EQ(played(levelsOf(0)[1], "single", 4, "monsters"), 2u);  // the second zombieman: skills 4 and 5
  EXPECT_EQ(strings((*parsed.records[0])["level_grid"]), std::vector<std::string>{"E1M1"});

  // No name of veldrun's lists: no level to its marks, three maps to the structure.
  const rapidjson::Value& beyond = *parsed.records[1];
  EXPECT_FALSE(beyond["contains"]["levels"].GetBool());
  EXPECT_EQ(beyond["level_grid"].Size(), 0u);
  ASSERT_EQ(levelsOf(1).Size(), 3u);
  expectLevel(levelsOf(1)[0], {"E4M1",
                               "doom",
                               {},
                               false,
                               single,
                               true,
                               1,
                               60,
                               {1, 0, 0, 0},
                               0,
                               {0, 0, 8, 8},
                               0,
                               true,
                               "boom",
                               {"thing flag 32 in E4M1"},
                               {}});
  EXPECT_EQ(played(levelsOf(1)[0], "deathmatch", 3, "monsters"), 0u);  // flag 32: not in deathmatch
  EXPECT_EQ(played(levelsOf(1)[0], "coop", 3, "monsters"), 1u);
  expectLevel(levelsOf(1)[1], {"MAP33",
                               "doom",
                               {},
                               false,
                               single,
                               true,
                               0,
                               0,
                               {1, 0, 0, 0},
                               0,
                               {0, 0, 8, 8},
                               0,
                               true,
                               "boom",
                               {"linedef special 242 in MAP33"},
                               {}});
  expectLevel(levelsOf(1)[2], {"MYLEVEL",
                               "doom",
                               {},
                               false,
                               {true, true, false},
                               true,
                               0,
                               0,
                               {1, 0, 0, 0},
                               4,
                               {-16, -4, 16, 4},
                               0,
                               false,
                               "mbf",
                               {"thing 888 in MYLEVEL", "thing flag 128 in MYLEVEL"},
                               {"no exit"}});
  EXPECT_EQ(played(levelsOf(1)[2], "single", 3, "friends"), 1u);
  const rapidjson::Value& dogColumns = levelsOf(1)[2]["things"]["unknown"];  // veldrun's catalogue has no dog
  ASSERT_EQ(dogColumns.Size(), 1u);
  EXPECT_EQ(dogColumns[0]["type"].GetInt(), 888);
  EXPECT_EQ(dogColumns[0]["count"].GetUint64(), 1u);
  // The file's compat: the highest of its maps, their evidence in directory order.
  EXPECT_STREQ(beyond["compat"]["level"].GetString(), "mbf");
  EXPECT_EQ(strings(beyond["compat"]["evidence"]),
            (std::vector<std::string>{"thing flag 32 in E4M1", "linedef special 242 in MAP33", "thing 888 in MYLEVEL",
                                      "thing flag 128 in MYLEVEL"}));

  // Hexen format: the class bits are ignored, the shotgun guy is coop only.
  ASSERT_EQ(levelsOf(2).Size(), 1u);
  expectLevel(levelsOf(2)[0], {"MAP01",
                               "hexen",
                               {},
                               false,
                               single,
                               false,
                               1,
                               60,
                               {1, 0, 0, 0},
                               0,
                               {0, 0, 32, 32},
                               0,
                               true,
                               "zdoom",
                               {"Hexen format in MAP01"},
                               {}});
  EXPECT_EQ(played(levelsOf(2)[0], "coop", 3, "monsters"), 1u);
  EXPECT_EQ(played(levelsOf(2)[0], "coop", 3, "monster_hp"), 30u);
  EXPECT_EQ(played(levelsOf(2)[0], "deathmatch", 3, "monsters"), 0u);

  // UDMF: a fraction in the bounds; the namespace as written; ZNODES are GL nodes.
  ASSERT_EQ(levelsOf(3).Size(), 2u);
  expectLevel(levelsOf(3)[0], {"MAP01",
                               "udmf",
                               "doom",
                               false,
                               single,
                               false,
                               1,
                               150,
                               {1, 0, 0, 0},
                               0,
                               {0, -64, 128.5, 0},
                               1,
                               true,
                               "udmf",
                               {"TEXTMAP in MAP01"},
                               {}});
  expectLevel(levelsOf(3)[1], {"MAP02",
                               "udmf",
                               "ZDoom",
                               true,
                               single,
                               false,
                               0,
                               0,
                               {1, 0, 0, 0},
                               0,
                               {0, 0, 8, 0},
                               1,
                               true,
                               "zdoom",
                               {"TEXTMAP in MAP02", "UDMF namespace ZDoom in MAP02"},
                               {},
                               "zdoom-gl"});
  EXPECT_NE(result.output.find("\"max_x\":128.5,"), std::string::npos);
  EXPECT_NE(result.output.find("\"max_x\":8,"), std::string::npos);  // a whole number without a fraction

  // The GL lumps are MAP01's, not a map of their own.
  ASSERT_EQ(levelsOf(4).Size(), 2u);
  expectLevel(
      levelsOf(4)[0],
      {"MAP01", "doom", {}, true, single, true, 0, 0, {1, 0, 0, 0}, 0, {0, 0, 8, 0}, 0, true, "vanilla", {}, {}});
  expectLevel(
      levelsOf(4)[1],
      {"MAP02", "doom", {}, false, single, true, 0, 0, {1, 0, 0, 0}, 0, {0, 0, 8, 0}, 0, true, "vanilla", {}, {}});

  // The same maps as CSV rows, read back by Python's csv module.
  VELDRUN_NEED_TOOL(findTool("python3"), "python3");
  const ProgramResult csv = runProbe(
      [&] {
        std::vector<std::string> arguments = {"--format", "csv"};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        return arguments;
      }(),
      folder.path());
  EXPECT_EQ(csv.exitStatus, 0);
  const ParsedRecords rows = csvAsJson(csv.output, folder.path());
  ASSERT_EQ(rows.records.size(), 10u);
  struct Row {
    std::size_t row;
    const char *level, *format, *monstersS3, *monsterHpS3, *vertices, *secrets, *exit, *compat;
  };
  for (const Row& r : {Row{0, "E1M1", "doom", "1", "60", "2", "0", "true", "vanilla"},
                       Row{1, "E1M10", "doom", "1", "20", "2", "1", "false", "vanilla"},
                       Row{4, "MYLEVEL", "doom", "0", "0", "2", "0", "false", "mbf"},
                       Row{5, "MAP01", "hexen", "1", "60", "2", "0", "true", "zdoom"},
                       Row{6, "MAP01", "udmf", "1", "150", "2", "1", "true", "udmf"}}) {
    const rapidjson::Value& fields = *rows.records[r.row];
    SCOPED_TRACE(r.row);
    EXPECT_STREQ(fields["level"].GetString(), r.level);
    EXPECT_STREQ(fields["format"].GetString(), r.format);
    EXPECT_STREQ(fields["monsters_s3"].GetString(), r.monstersS3);
    EXPECT_STREQ(fields["monster_hp_s3"].GetString(), r.monsterHpS3);
    EXPECT_STREQ(fields["vertices"].GetString(), r.vertices);
    EXPECT_STREQ(fields["secrets"].GetString(), r.secrets);
    EXPECT_STREQ(fields["exit"].GetString(), r.exit);
    EXPECT_STREQ(fields["compat"].GetString(), r.compat);
  }
  // Hexen and UDMF maps have no veldrun columns: those fields are empty.
  EXPECT_STREQ((*rows.records[5])["skill_3_monsters"].GetString(), "");
  EXPECT_STREQ((*rows.records[5])["unknown"].GetString(), "");
  EXPECT_STREQ((*rows.records[0])["skill_3_monsters"].GetString(), "1");
}

// A WAD from the seed: levels of catalogued markers (and some that only begin like one),
// things of catalogued types with any flags, now and then a type the catalogue lacks or a
// THINGS lump without a marker, and lumps of the content catalogues among names of no list.
// The things each THINGS lump of a generated WAD counts in veldrun's columns S12, S3, S45 and
// Mul, in directory order, worked out from the flags as written: a known type counts in Mul
// alone with the multiplayer bit (16), else in each skill column whose bit (1, 2, 4) it has;
// the starts, the teleport destination and the spawner's spots are never counted.
using ColumnTotals = std::array<std::uint64_t, 4>;
ColumnTotals columnTotalsOf(const std::vector<Thing>& things) {
  ColumnTotals totals{};
  for (const Thing& thing : things) {
    // The starts, the teleport destination and the spawner's spots are no things to count.
    constexpr std::int16_t uncounted[] = {1, 2, 3, 4, 11, 14, 87, 89};
    const bool known = std::any_of(thingCatalogue.begin(), thingCatalogue.end(),
                                   [&](const ThingTypeInfo& row) { return row.type == thing.type; });
    if (!known || std::find(std::begin(uncounted), std::end(uncounted), thing.type) != std::end(uncounted)) continue;
    if (thing.flags & 16) {
      ++totals[3];
      continue;
    }
    for (std::size_t bit = 0; bit < 3; ++bit) totals[bit] += (thing.flags >> bit) & 1;
  }
  return totals;
}

std::string generatedWad(std::mt19937& random, std::vector<ColumnTotals>* levelTotals = nullptr) {
  const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  const auto catalogueName = [&](NameCatalogue catalogue) {
    return std::string(catalogue[pick(catalogue.size())].name);
  };
  WadBuilder wad(chance(0.5) ? "PWAD" : "IWAD");
  if (chance(0.05)) {
    wad.lump("THINGS", thingsLump({{3001, 7}}));
    if (levelTotals) levelTotals->push_back(columnTotalsOf({{3001, 7}}));
  }
  const std::size_t lumps = pick(12);
  for (std::size_t i = 0; i < lumps; ++i) {
    switch (pick(4)) {
      case 0: {
        std::string marker = chance(0.5) ? episodeLevelNames.names[pick(episodeLevelNames.names.size())]
                                         : mapLevelNames.names[pick(mapLevelNames.names.size())];
        if (chance(0.1)) marker += "0";  // E1M10 is E1M1 to veldrun
        std::vector<Thing> things;
        const std::size_t count = pick(40);
        // Now and then a level of armour alone: skills whose objects differ in armor only.
        const bool armourOnly = chance(0.15);
        for (std::size_t t = 0; t < count; ++t) {
          std::int16_t type = 0;
          if (armourOnly)
            type = chance(0.5) ? 2018 : 2019;
          else if (chance(0.3))
            type = static_cast<std::int16_t>(std::vector<int>{1, 2, 3, 4, 11, 14, 87, 89}[pick(8)]);
          else if (chance(0.01))
            type = 4242;
          else
            type = static_cast<std::int16_t>(thingCatalogue[pick(thingCatalogue.size())].type);
          things.push_back({type, static_cast<std::uint16_t>(pick(32))});
        }
        wad.level(marker, things);
        if (levelTotals) levelTotals->push_back(columnTotalsOf(things));
        break;
      }
      case 1: wad.lump(catalogueName(chance(0.5) ? doomMusicCatalogue : doom2MusicCatalogue), "MUS"); break;
      case 2: {
        const NameCatalogue lists[] = {demoCatalogue, soundCatalogue, graphicsCatalogue, wallPatchCatalogue};
        wad.lump(catalogueName(lists[pick(4)]), "data");
        break;
      }
      default: wad.lump("JUNK" + std::to_string(pick(100)), "junk");
    }
  }
  return wad.build();
}

TEST_F(ProbeEndToEnd, SameFactsAsTheBoxesForSeededGeneratedWads) {
  std::mt19937 random(20261222);
  constexpr int count = 300;
  std::vector<std::vector<ColumnTotals>> expectedTotals(count);
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "g%03d.wad", i);
    writeFile(folder / name, generatedWad(random, &expectedTotals[static_cast<std::size_t>(i)]));
  }
  const ProgramResult result = runProbe({"-j", "4", "."}, folder.path());
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitStatus, 0);
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), static_cast<std::size_t>(count));
  int compared = 0;
  for (int i = 0; i < count; ++i) {
    const rapidjson::Value& record = *parsed.records[static_cast<std::size_t>(i)];
    const fs::path path = folder.path() / fs::path(record["path"].GetString()).filename();
    compared += expectSameFacts(path, record);
    // veldrun counts with the same code: each level's totals against the generator's own.
    const auto& expected = expectedTotals[static_cast<std::size_t>(std::stoi(path.stem().string().substr(1)))];
    ASSERT_EQ(record["levels"].Size(), expected.size()) << path;
    for (rapidjson::SizeType level = 0; level < record["levels"].Size(); ++level) {
      const rapidjson::Value& things = record["levels"][level]["things"];
      const ColumnTotals found = {things["skill_1_2"]["total"].GetUint64(), things["skill_3"]["total"].GetUint64(),
                                  things["skill_4_5"]["total"].GetUint64(), things["multiplayer"]["total"].GetUint64()};
      EXPECT_EQ(found, expected[level]) << path << " level " << level;
    }
  }
  // Most of the set is accepted by veldrun: the comparison is not an empty one.
  EXPECT_GT(compared, count / 2);
  EXPECT_LT(compared, count);  // and some WADs hold what veldrun stops at
}

// The kind of error record the probe gives each hostile WAD; "" for none.
const std::map<std::string, std::string>& hostileKinds() {
  static const std::map<std::string, std::string> kinds = [] {
    std::map<std::string, std::string> k;
    for (int length = 0; length < 12; ++length) k["header of " + std::to_string(length) + " bytes"] = "not-a-wad";
    k["identification in lower case"] = "not-a-wad";
    k["identification IWA and a space"] = "not-a-wad";
    for (const char* fine :
         {"DWAD is a WAD", "lumpCount 0 lists nothing", "lumpCount 0 with a wild offset",
          "directory inside the header at 4", "directory at offset 0", "names of 8 bytes without NUL, listed",
          "names of 8 bytes without NUL, names only", "a name cut by a NUL", "control and upper-half bytes as UTF-8",
          "control and upper-half bytes as code page 437", "control and upper-half names only, UTF-8",
          "control and upper-half names only, code page 437", "THINGS before any marker",
          "a marker without THINGS, then another"})
      k[fine] = "";
    for (const char* directory :
         {"lumpCount 0xFFFFFFFF in a file of one entry", "lumpCount 0xFFFFFFFF without listing",
          "directoryOffset past the end", "directoryOffset at 0xFFFFFFF0", "directory ending one byte past the file"})
      k[directory] = "directory-out-of-range";
    for (const char* lump : {"THINGS lump past the end", "THINGS lump at 0xFFFFFFFF", "THINGS size 0xFFFFFFFF",
                             "THINGS ending inside a record", "unknown thing before the cut record"})
      k[lump] = "lump-out-of-range";
    return k;
  }();
  return kinds;
}

class HostileWadsProbed : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileWadsProbed, GiveTheirRecordAndTheNextFileIsProbed) {
  const HostileCase& c = GetParam();
  const auto expected = hostileKinds().find(c.what);
  ASSERT_NE(expected, hostileKinds().end()) << "no probe error kind for the hostile case '" << c.what << "'";
  TemporaryFolder folder;
  writeFile(folder / wadName, c.wad);
  writeFile(folder / "next.wad", WadBuilder().level("MAP01", {{1, 7}}).build());
  const ProgramResult result = runProbe({wadName, "next.wad"}, folder.path());
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), 2u) << result.output;
  EXPECT_EQ(errorKind(*parsed.records[0]), expected->second);
  EXPECT_EQ(errorKind(*parsed.records[1]), "");
  EXPECT_STREQ((*parsed.records[1])["levels"][0]["name"].GetString(), "MAP01");
  if (expected->second.empty()) {
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.error, "");
  } else {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.error,
              "veldrun-probe: error: " + std::string((*parsed.records[0])["error"]["message"].GetString()) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileWadsProbed, testing::ValuesIn(hostileCases()), [](const auto& info) {
  std::string name;
  for (const char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

struct BadPath {
  std::string what;
  std::string kind;           // of the first record; "" for none
  bool record = true;         // whether the first argument gives a record at all
  std::string errorContains;  // on standard error
};

void PrintTo(const BadPath& c, std::ostream* out) { *out << c.what; }

class BadPaths : public testing::TestWithParam<BadPath> {};

// Lays out the first argument of a case in the folder and returns it.
std::string layOut(const std::string& what, const fs::path& folder) {
  if (what == "a path that does not exist") return "missing.wad";
  if (what == "standard input as -") return "-";
  if (what == "an unreadable file") {
    writeFile(folder / "locked.wad", WadBuilder().level("MAP01", {{1, 7}}).build());
    fs::permissions(folder / "locked.wad", fs::perms::none);
    return "locked.wad";
  }
  if (what == "a FIFO") {
    ::mkfifo((folder / "pipe.wad").c_str(), 0644);
    return "pipe.wad";
  }
  if (what == "a loop of symbolic links") {
    fs::create_symlink("loop.wad", folder / "loop.wad");
    return "loop.wad";
  }
  if (what == "a folder with a dangling link") {
    fs::create_directories(folder / "walked");
    fs::create_symlink("gone.wad", folder / "walked" / "d.wad");
    return "walked";
  }
  if (what == "a WAD truncated inside its directory") {
    const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).lump("D_RUNNIN", "MUS").build();
    writeFile(folder / "cut.wad", wad.substr(0, wad.size() - 10));  // in the third of three entries
    return "cut.wad";
  }
  if (what == "a name with invalid UTF-8 and control bytes") {
    const std::string name = "bad\xff\x1b[2J\x7f.wad";
    writeFile(folder / name, WadBuilder().level("MAP01", {{1, 7}}).build());
    return name;
  }
  fs::create_directories(folder / "empty" / "sub");
  writeFile(folder / "empty" / "notes.txt", "no WAD here");
  return "empty";
}

TEST_P(BadPaths, GiveTheirRecordOrNoteAndTheNextFileIsProbed) {
  const BadPath& c = GetParam();
  TemporaryFolder folder;
  const std::string first = layOut(c.what, folder.path());
  writeFile(folder / "next.wad", WadBuilder().level("MAP01", {{1, 7}}).build());
  // Root reads every file: the unreadable one is probed as nobody, in a folder nobody may enter,
  // by a copy of the program there (the build may lie in a folder nobody cannot enter, under /root).
  std::optional<unsigned> userId;
  std::string executable = probeExecutable();
  if (c.what == "an unreadable file" && geteuid() == 0) {
    ::chmod(folder.path().c_str(), 0755);
    userId = nobody;
    executable = (folder / "veldrun-probe").string();
    fs::copy_file(probeExecutable(), executable);
    const int reached = runUnprivileged([&] { return ::access(executable.c_str(), X_OK) == 0 ? 0 : 1; });
    if (reached != 0)
      GTEST_SKIP() << "user " << nobody << " cannot reach the test's folder " << folder.path() << " (status " << reached
                   << ")";
  }
  const ProgramResult result = runProbe({first, "next.wad"}, folder.path(), userId, executable);
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), c.record ? 2u : 1u) << result.output << result.error;
  const rapidjson::Value& next = *parsed.records.back();
  EXPECT_EQ(errorKind(next), "");
  EXPECT_STREQ(next["path"].GetString(), "next.wad");
  EXPECT_EQ(result.exitStatus, c.kind.empty() ? 0 : 1);
  EXPECT_NE(result.error.find(c.errorContains), std::string::npos) << result.error;
  if (!c.record) return;
  const rapidjson::Value& record = *parsed.records.front();
  EXPECT_EQ(errorKind(record), c.kind);
  if (c.what == "a name with invalid UTF-8 and control bytes") {
    EXPECT_EQ(std::string(record["path"].GetString()), "bad\ufffd\x1b[2J\x7f.wad");
    EXPECT_NE(result.output.find("\"path\":\"bad\xef\xbf\xbd\\u001B[2J\\u007F.wad\""), std::string::npos);
  }
  if (c.what == "a WAD truncated inside its directory") {
    EXPECT_EQ(record["levels"].Size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPaths,
    testing::Values(
        BadPath{"a path that does not exist", "not-found", true, "error: 'missing.wad' does not exist"},
        BadPath{"an unreadable file", "unreadable", true, "error: 'locked.wad' cannot be read: permission denied\n"},
        BadPath{"a FIFO", "unreadable", true, "error: 'pipe.wad' is not a regular file\n"},
        BadPath{"a loop of symbolic links", "unreadable", true,
                "error: 'loop.wad' cannot be read: too many levels of symbolic links\n"},
        BadPath{"a folder with a dangling link", "not-found", true, "error: 'walked/d.wad' does not exist\n"},
        BadPath{"standard input as -", "unreadable", true,
                "veldrun-probe: error: standard input cannot be probed: a WAD needs random access\n"},
        BadPath{"a WAD truncated inside its directory", "directory-out-of-range", true,
                "error: the directory of 'cut.wad'"},
        BadPath{"a name with invalid UTF-8 and control bytes", "", true, ""},
        BadPath{"a folder without WADs", "", false,
                "note: the folder 'empty' holds no file ending in .wad, .pk3, .ipk3, .pke or .zip\n"}),
    [](const auto& info) {
      std::string name;
      for (const char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// The UDMF maps of other people's projects, from Doom Builder and Ultimate Doom Builder, Eternity
// and PSX conversions among them: none is a syntax error, and an empty TEXTMAP is still a level.
TEST_F(ProbeEndToEnd, RealUdmfMapsReadWithoutSyntaxErrors) {
  const fs::path corpus = fs::path(VELDRUN_SOURCE_FOLDER) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no folder of real WADs beside the project";
  const ProgramResult result = runProbe({"-r", corpus.string()}, folder.path());
  const ParsedRecords parsed = recordsOf(result);
  std::size_t udmfLevels = 0, empty = 0;
  for (const auto& record : parsed.records) {
    if (!record->HasMember("levels")) continue;
    for (const auto& level : (*record)["levels"].GetArray()) {
      if (std::string(level["format"].GetString()) != "udmf") continue;
      ++udmfLevels;
      for (const std::string& warning : strings(level["warnings"])) {
        EXPECT_EQ(warning.find("TEXTMAP line"), std::string::npos) << (*record)["path"].GetString() << ": " << warning;
        EXPECT_EQ(warning.find("syntax error"), std::string::npos) << (*record)["path"].GetString() << ": " << warning;
        if (warning == "empty TEXTMAP") ++empty;
      }
    }
  }
  if (udmfLevels == 0) GTEST_SKIP() << "the folder of real WADs holds no UDMF map";
  // MetalDozer's DozerFamilyDoom keeps four editor placeholders of zero bytes.
  if (fs::exists(corpus / "MetalDozer+DozerFamilyDoom" / "maps" / "map09.wad")) {
    EXPECT_EQ(empty, 4u);
  }
}

TEST_F(ProbeEndToEnd, PatternThatMatchesNothingIsNotFound) {
  const ProgramResult result = runProbe({"none*.wad"}, folder.path());
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_EQ(errorKind(*parsed.records[0]), "not-found");
  EXPECT_EQ(result.exitStatus, 1);
}

// A tree of files whose walk order is worked out by hand below.
void layOutTree(const fs::path& root) {
  const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).build();
  for (const char* name :
       {"b.wad", "B.WAD", "a.Pk3", "c.txt", "sub/x.IPK3", "sub/deeper/y.wad", "a0/z.wad", "sub/w.wad", "wad"})
    writeFileAndName(root / name, wad);
  fs::create_directory_symlink(root / "sub", root / "link");  // a link to a folder: not followed
  fs::create_symlink(root / "b.wad", root / "l.wad");         // a link to a file: probed
}

std::vector<std::string> pathsOf(const ProgramResult& result) {
  std::vector<std::string> paths;
  for (const auto& record : recordsOf(result).records) paths.emplace_back((*record)["path"].GetString());
  return paths;
}

TEST_F(ProbeEndToEnd, FoldersYieldTheirWadsInByteOrderAndSubfoldersDepthFirst) {
  layOutTree(folder / "tree");
  // Byte order: upper case before lower case, "a.Pk3" before "a0", "sub" after "l.wad".
  EXPECT_EQ(pathsOf(runProbe({"tree"}, folder.path())),
            (std::vector<std::string>{"tree/B.WAD", "tree/a.Pk3", "tree/b.wad", "tree/l.wad"}));
  EXPECT_EQ(pathsOf(runProbe({"-r", "tree/"}, folder.path())),
            (std::vector<std::string>{"tree/B.WAD", "tree/a.Pk3", "tree/a0/z.wad", "tree/b.wad", "tree/l.wad",
                                      "tree/sub/deeper/y.wad", "tree/sub/w.wad", "tree/sub/x.IPK3"}));
  // Arguments in their order, a file named twice probed twice, a pattern as veldrun's search.
  EXPECT_EQ(pathsOf(runProbe({"tree/b.wad", "tree/sub/*.wad", "tree/b.wad"}, folder.path())),
            (std::vector<std::string>{"tree/b.wad", "tree/sub/w.wad", "tree/b.wad"}));
}

// A mixed set: WADs good and bad in folders, a missing path, a folder without WADs, a pattern.
std::vector<std::string> layOutMixedSet(const fs::path& root) {
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i)
    writeFileAndName(root / ("set/" + std::to_string(i % 3) + "/w" + std::to_string(i) + ".wad"), generatedWad(random));
  std::vector<Thing> many(30000, Thing{3004, 7});
  writeFileAndName(root / "set/big.wad", WadBuilder().level("MAP01", many).level("MAP02", many).build());
  writeFile(root / "set/cut.wad", WadBuilder().lump("MAP01").entry("THINGS", 0x100000, 10).build());
  writeFile(root / "set/short.wad", "PWAD");
  fs::create_directories(root / "nothing");
  return {"-r", "set", "missing.wad", "nothing", "set/1/w1*.wad", "set/big.wad"};
}

TEST_F(ProbeEndToEnd, EveryJobCountWritesTheSameBytes) {
  const std::vector<std::string> inputs = layOutMixedSet(folder.path());
  std::map<std::string, std::string> outputs;  // by format, of -j 1
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--lumps"}, {"--format", "json", "--lumps"}, {"--format", "csv"}}) {
    // With two workers the jobs grow past one file before the run ends: the missing path,
    // the note and the pattern's files share jobs.
    std::vector<std::string> one = {"-j", "1"}, eight = {"-j", "8"}, three = {"--jobs", "3"}, two = {"-j", "2"};
    for (auto* arguments : {&one, &eight, &three, &two}) {
      arguments->insert(arguments->end(), options.begin(), options.end());
      arguments->insert(arguments->end(), inputs.begin(), inputs.end());
    }
    const ProgramResult reference = runProbe(one, folder.path());
    outputs[options.empty() ? "" : options[0] == "--lumps" ? "jsonl" : options[1]] = reference.output;
    EXPECT_EQ(reference.exitStatus, 1);
    EXPECT_NE(reference.error.find("note: the folder 'nothing'"), std::string::npos);
    for (auto* arguments : {&eight, &three, &two}) {
      const ProgramResult other = runProbe(*arguments, folder.path());
      EXPECT_EQ(other.output, reference.output) << testing::PrintToString(*arguments);
      EXPECT_EQ(other.error, reference.error);
      EXPECT_EQ(other.exitStatus, reference.exitStatus);
    }
    if (options.empty() || options[0] == "--lumps") {
      const ParsedRecords parsed = recordsOf(reference);
      // The folder's 63, the missing path, w1, w10, w13, w16 and w19 of the pattern, big.wad again.
      EXPECT_EQ(parsed.records.size(), 63u + 1u + 5u + 1u);
    }
    if (options.size() >= 2 && options[1] == "json") {
      EXPECT_EQ(schemaViolations(parseJsonArray(reference.output)), "");
    }
  }
  // The generated levels through both JSON writers: JSON Lines writes a repeated object as
  // the bytes before it, the indented writer never does; the values must be the same.
  const ParsedRecords lines = parseJsonLines(outputs["jsonl"]), array = parseJsonArray(outputs["json"]);
  ASSERT_EQ(lines.records.size(), array.records.size());
  for (std::size_t i = 0; i < lines.records.size(); ++i)
    EXPECT_TRUE(*lines.records[i] == *array.records[i]) << "record " << i;
}

TEST_F(ProbeEndToEnd, JsonIsTheArrayOfTheJsonLinesRecords) {
  writeFile(folder / "sample.wad", sampleWad());
  const ProgramResult lines = runProbe({"sample.wad", "missing.wad"}, folder.path());
  const ProgramResult array = runProbe({"--format", "json", "sample.wad", "missing.wad"}, folder.path());
  const ParsedRecords fromLines = parseJsonLines(lines.output), fromArray = parseJsonArray(array.output);
  EXPECT_EQ(schemaViolations(fromArray), "");
  ASSERT_EQ(fromArray.records.size(), 2u);
  ASSERT_EQ(fromLines.records.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(*fromArray.records[i] == *fromLines.records[i]);
  EXPECT_EQ(array.output.substr(0, 6), "[\n  {\n");
  EXPECT_EQ(array.error, lines.error);
  EXPECT_EQ(runProbe({"--format", "json", "nothing*.txt"}, folder.path()).exitStatus, 1);
  fs::create_directories(folder / "none");
  EXPECT_EQ(runProbe({"--format", "json", "none"}, folder.path()).output, "[]\n");
}

// The CSV of a few files, read back by Python's csv module.
TEST_F(ProbeEndToEnd, CsvReadsBackWithPythonsCsvModule) {
  VELDRUN_NEED_TOOL(findTool("python3"), "python3");
  writeFile(folder / "sample.wad", sampleWad());
  writeFile(folder / "a,\"quoted\" name.wad", WadBuilder().lump("THINGS", thingsLump({{2001, 1}})).build());
  const ProgramResult csv =
      runProbe({"--format", "csv", "sample.wad", "a,\"quoted\" name.wad", "gone.wad"}, folder.path());
  EXPECT_EQ(csv.exitStatus, 1);
  const ParsedRecords rows = csvAsJson(csv.output, folder.path());
  ASSERT_EQ(rows.records.size(), 4u);  // two levels of the sample, one unnamed level, one missing file
  const auto field = [&](std::size_t row, const char* column) {
    return std::string((*rows.records[row])[column].GetString());
  };
  // The sample's first level, from the same facts as the boxes of the README's sample WAD.
  const ParsedRecords json = recordsOf(runProbe({"sample.wad"}, folder.path()));
  const rapidjson::Value& map01 = (*json.records[0])["levels"][0];
  EXPECT_EQ(field(0, "path"), "sample.wad");
  EXPECT_EQ(field(0, "level"), "MAP01");
  EXPECT_EQ(field(0, "type"), "PWAD");
  EXPECT_EQ(field(0, "skill_3_monsters"), std::to_string(map01["things"]["skill_3"]["monsters"].GetUint64()));
  EXPECT_EQ(field(0, "single"), map01["modes"]["single"].GetBool() ? "true" : "false");
  EXPECT_EQ(field(1, "level"), "MAP02");
  EXPECT_EQ(field(2, "path"), "a,\"quoted\" name.wad");
  EXPECT_EQ(field(2, "level"), "");
  EXPECT_EQ(field(2, "skill_1_2_weapons"), "1");
  EXPECT_EQ(field(2, "error"), "");
  EXPECT_EQ(field(3, "path"), "gone.wad");
  EXPECT_EQ(field(3, "error"), "not-found");
  EXPECT_EQ(field(3, "unknown"), "");
  EXPECT_EQ(csv.output.find("\r\n"), csv.output.find('\n') - 1);
}

struct BadCommandLine {
  std::vector<std::string> arguments;
  std::string message;
};

// A wrong command line gives its message and a pointer to the help, not the whole help.
TEST_F(ProbeEndToEnd, BadCommandLinesEndWithStatus2AndAPointerToTheHelp) {
  for (const BadCommandLine& c : std::vector<BadCommandLine>{
           {{}, "PATH is required"},
           {{"--format", "xml", "x.wad"}, "--format: jsonl, json, csv or html is wanted, not 'xml'"},
           {{"-j", "0", "x.wad"}, "--jobs: a number of jobs from 1 to 1024 is wanted, not '0'"},
           {{"-j", "many", "x.wad"}, "--jobs: a number of jobs from 1 to 1024 is wanted, not 'many'"},
           {{"-j", "1025", "x.wad"}, "--jobs: a number of jobs from 1 to 1024 is wanted, not '1025'"},
           {{"--bogus", "x.wad"}, "The following argument was not expected: --bogus"},
           {{"x.wad", "--jobs"}, "--jobs: 1 required N missing"},
           // A CSV row is a level, a page row a map: the directory has no place in either.
           {{"--lumps", "--format", "csv", "x.wad"},
            "--lumps lists each file's directory entries, which --format csv has no place for: give --format "
            "jsonl or json"},
           {{"--format", "html", "x.wad", "--lumps"},
            "--lumps lists each file's directory entries, which --format html has no place for: give --format "
            "jsonl or json"},
       }) {
    const ProgramResult result = runProbe(c.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(c.arguments);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, "veldrun-probe: " + c.message + "\nRun with --help for more information.\n");
  }
}

TEST_F(ProbeEndToEnd, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = runProbe({"--help"}, folder.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.error, "");
  for (const char* option : {"--format FORMAT", "--lumps", "--svg DIR", "--recursive", "--jobs N",
                             "--progress,--no-progress  ", "--version", "SVG picture", "HTML report page"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  // Nothing of the parser's own notation: types, ranges, default values.
  for (const char* leftover : {"{", "UINT", "TEXT", "[1 - 1024]"})
    EXPECT_EQ(help.output.find(leftover), std::string::npos) << leftover << " in\n" << help.output;
  const ProgramResult version = runProbe({"--version"}, folder.path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output.rfind("veldrun-probe ", 0), 0u);
  EXPECT_EQ(version.output.back(), '\n');
}

TEST_F(ProbeEndToEnd, TheMeterGoesToTheErrorStreamOnlyWhenAskedOrOnATerminal) {
  layOutMixedSet(folder.path());
  const std::vector<std::string> inputs = {"-r", "set"};
  auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), inputs.begin(), inputs.end());
    return runProbe(options, folder.path());
  };
  const ProgramResult plain = with({}), quiet = with({"--progress", "--no-progress"}),
                      metered = with({"--no-progress", "--progress"});
  EXPECT_EQ(quiet.output, plain.output);
  EXPECT_EQ(quiet.error, plain.error);
  EXPECT_EQ(metered.output, plain.output);
  // The meter draws over itself with carriage returns and is erased before each message, so
  // that the messages stay whole lines; its last line is the run's total, ended.
  const std::size_t lastDrawn = metered.error.rfind('\r');
  ASSERT_NE(lastDrawn, std::string::npos) << metered.error;
  const std::string total = metered.error.substr(lastDrawn + 1);  // "63 of 63 files done, N files/s\n"
  EXPECT_EQ(total.substr(0, total.find(',')), "63 of 63 files done") << total;
  EXPECT_EQ(total.back(), '\n');
  std::string messages;
  for (std::size_t at = 0; at < metered.error.size();) {
    const std::size_t end = metered.error.find('\n', at);
    std::string line = metered.error.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    const std::size_t lastReturn = line.rfind('\r');
    if (lastReturn != std::string::npos) line = line.substr(lastReturn + 1);
    messages += line;
    at = end == std::string::npos ? metered.error.size() : end + 1;
  }
  EXPECT_EQ(messages, plain.error + total);
}

// A Doom 64 EX map (its 14-byte things, its own lumps after BLOCKMAP) is named and left
// uncounted, and the record still follows the schema.
TEST_F(ProbeEndToEnd, ADoom64MapIsNamedAndNotCounted) {
  const std::string thing =
      little16(0) + little16(0) + little16(0) + little16(0) + little16(1) + little16(7) + little16(0);
  WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", thing).lump("LINEDEFS", std::string(16, '\0')).lump("SIDEDEFS");
  wad.lump("VERTEXES", std::string(16, '\0')).lump("SEGS").lump("SSECTORS").lump("NODES").lump("SECTORS");
  wad.lump("REJECT").lump("BLOCKMAP").lump("LEAFS").lump("LIGHTS").lump("MACROS");
  const ParsedRecords parsed = recordsOf(runProbe({writeFileAndName(folder / "d64.wad", wad.build())}, folder.path()));
  ASSERT_EQ(parsed.records.size(), 1u);
  const rapidjson::Value& record = *parsed.records[0];
  ASSERT_EQ(record["levels"].Size(), 1u);
  const rapidjson::Value& level = record["levels"][0];
  EXPECT_STREQ(level["format"].GetString(), "doom64");
  EXPECT_TRUE(level["things"].IsNull());
  EXPECT_TRUE(level["play"].IsNull());
  EXPECT_TRUE(level["exit"].IsNull());
  EXPECT_EQ(strings(level["warnings"]), std::vector<std::string>{"Doom 64 map: not counted"});
  EXPECT_STREQ(record["compat"]["level"].GetString(), "doom64");
  EXPECT_EQ(strings(record["compat"]["evidence"]), std::vector<std::string>{"Doom 64 map lumps in MAP01"});
  EXPECT_TRUE(record["compat"]["complevel"].IsNull());
}

// --- Node formats as the engines load them ---

// An installed program: in /usr/games (where Debian puts the engines) or /usr/bin.
std::optional<std::string> installedProgram(const std::string& name) {
  for (const char* folder : {"/usr/games/", "/usr/bin/", "/usr/local/bin/"})
    if (fs::exists(std::string(folder) + name)) return std::string(folder) + name;
  return std::nullopt;
}

ProgramResult runTool(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
                      int timeoutSeconds = 30) {
  ProgramRun run;
  run.executable = program;
  run.arguments = arguments;
  run.workingFolder = folder;
  // Headless, with the engines' configuration kept in the test's folder.
  run.environment = {
      {"LANG", "C.UTF-8"}, {"HOME", folder.string()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  run.timeoutSeconds = timeoutSeconds;
  return runProgram(run);
}

// A room with a player start, an imp and an exit line, and the lumps given after its own.
std::string roomWad(const std::vector<std::pair<std::string, std::string>>& more) {
  WadBuilder wad;
  wad.lump("MAP01")
      .lump("THINGS", thingsLump({{1, 7, 64, 64}, {3001, 7, 96, 96}}))
      .lump("LINEDEFS", linedefsLump({{0, 1, 1, 0, 0}, {1, 2, 1, 0, 1}, {2, 3, 1, 0, 2}, {3, 0, 1, 11, 3}}))
      .lump("SIDEDEFS", sidedefsLump({0, 0, 0, 0}))
      .lump("VERTEXES", vertexesLump({{0, 0}, {0, 256}, {256, 256}, {256, 0}}))
      .lump("SECTORS", sectorsLump({0}));
  for (const auto& [name, bytes] : more) wad.lump(name, bytes);
  return wad.build();
}

// A demo of 70 tics standing still, in Doom 1.9's format: skill 3, MAP01, player 1 only.
std::string standingDemo() {
  std::string demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  return demo + std::string(70 * 4, '\0') + "\x80";
}

// zdbsp -X writes ZDoom's extended nodes: vanilla's renderer reads them as its own and
// chocolate-doom never gets through the map, while Woof names them and plays on. The probe
// must say so of the map, and of the same map with vanilla nodes say nothing.
TEST_F(ProbeEndToEnd, ExtendedNodesFromZdbspLoadInWoofButNotInChocolateDoom) {
  const bool required = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  const fs::path iwad = realWadFolder() / "freedoom2.wad";
  std::vector<std::string> missing;
  const auto zdbsp = installedProgram("zdbsp"), chocolate = installedProgram("chocolate-doom"),
             woof = installedProgram("woof");
  if (!zdbsp) missing.push_back("zdbsp");
  if (!chocolate) missing.push_back("chocolate-doom");
  if (!woof) missing.push_back("woof");
  if (!fs::exists(iwad)) missing.push_back(iwad.string());
  if (!missing.empty()) {
    if (required) FAIL() << missing.front() << " is not installed, and CI installs it";
    GTEST_SKIP() << missing.front() << " is not installed";
  }
  writeFile(folder / "room.wad", roomWad({}));
  writeFile(folder / "stand.lmp", standingDemo());

  struct Case {
    const char* wad;
    std::vector<std::string> zdbspOptions;
    const char* nodes;
    const char* compat;
    std::vector<std::string> evidence;
    bool chocolatePlays;
    const char* woofSays;
  };
  const std::vector<Case> cases = {
      {"vanilla.wad", {}, "vanilla", "vanilla", {}, true, "Doom nodes"},
      {"extended.wad", {"-X"}, "zdoom", "limit-removing", {"zdoom nodes in MAP01"}, false, "ZDBSP nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wad);
    std::vector<std::string> build = c.zdbspOptions;
    build.insert(build.end(), {"-o", c.wad, "room.wad"});
    const ProgramResult built = runTool(*zdbsp, build, folder.path());
    ASSERT_EQ(built.exitStatus, 0) << built.error;

    const ParsedRecords parsed = recordsOf(runProbe({c.wad}, folder.path()));
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& level = (*parsed.records[0])["levels"][0];
    EXPECT_STREQ(level["nodes"].GetString(), c.nodes);
    EXPECT_STREQ(level["compat"]["level"].GetString(), c.compat);
    EXPECT_EQ(strings(level["compat"]["evidence"]), c.evidence);

    const std::vector<std::string> play = {"-iwad",     iwad.string(), "-file",    c.wad,
                                           "-timedemo", "stand.lmp",   "-nosound", "-nodraw"};
    // Chocolate Doom ends a timed demo with the figures (in well under a second); with
    // nodes it cannot read it never gets there (it hangs, so it is stopped).
    const ProgramResult chocolateRun = runTool(*chocolate, play, folder.path(), 5);
    const bool timed = (chocolateRun.output + chocolateRun.error).find("timed 70 gametics") != std::string::npos;
    EXPECT_EQ(timed, c.chocolatePlays) << chocolateRun.output << chocolateRun.error;
    const ProgramResult woofRun = runTool(*woof, play, folder.path());
    const std::string woofSaid = woofRun.output + woofRun.error;
    EXPECT_NE(woofSaid.find(std::string("MAP01 (") + c.wad + "), " + c.woofSays), std::string::npos) << woofSaid;
    EXPECT_NE(woofSaid.find("Timed 70 gametics"), std::string::npos) << woofSaid;
  }
}

// --- Real maps by other people (the shared corpus beside the project) ---

// What the ladder makes of published files: an Eternity map whose map spots, polyobject
// anchors and ambient sounds share ZDoom's editor numbers; a set of PSX conversions in
// ZDoom's namespace with GL nodes; a Boom project's assets with COMPLVL and ZDoom lumps.
TEST_F(ProbeEndToEnd, RealMapsOfTheCorpusClimbTheLadderAsTheirPortsNeed) {
  const fs::path corpus = fs::path(VELDRUN_SOURCE_FOLDER) / ".." / "shared" / "corpus";
  struct Case {
    const char* file;
    const char* level;
    std::vector<std::string> evidence;  // the file's, from its first map's on: a prefix of it
    std::set<std::string> nodes;        // of every map
    std::optional<std::string> declared;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"dron12261games+WAD-DOOM-PSX-Damnation-of-Eternity-EMC2024/map01.wad",
       "eternity",
       {"TEXTMAP in MAP01", "UDMF namespace eternity in MAP01"},
       {"zdoom-gl"},
       std::nullopt,
       {}},
      {"MetalDozer+DozerFamilyDoom/psxlevels.wad",
       "zdoom",
       {"TEXTMAP in PSMAP29", "UDMF namespace zdoom in PSMAP29", "thing 9048 in PSMAP29"},
       {"zdoom-gl"},
       std::nullopt,
       {}},
      // Its DECORATE and ZSCRIPT actors spawn in no map of this file: extras, no evidence.
      {"dron12261games+WAD-Blocked-Out/Blocked-Out_Assets.wad",
       "zdoom",
       {"TEXTURES lump", "SWITCHES lump"},
       {},
       "boom",
       {"COMPLVL says boom, but TEXTURES needs zdoom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = corpus / c.file;
    if (!fs::exists(file)) GTEST_SKIP() << file << " is not here (the shared corpus is not in the repository)";
    const ParsedRecords parsed = recordsOf(runProbe({file.string()}, folder.path()));
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& record = *parsed.records[0];
    EXPECT_STREQ(record["compat"]["level"].GetString(), c.level);
    const std::vector<std::string> evidence = strings(record["compat"]["evidence"]);
    ASSERT_GE(evidence.size(), c.evidence.size());
    EXPECT_EQ(std::vector<std::string>(evidence.begin(), evidence.begin() + c.evidence.size()), c.evidence);
    std::set<std::string> nodes;
    for (const auto& level : record["levels"].GetArray()) nodes.insert(level["nodes"].GetString());
    EXPECT_EQ(nodes, c.nodes);
    const auto& declared = record["compat"]["declared"];
    EXPECT_EQ(declared.IsNull() ? std::nullopt : std::optional<std::string>(declared.GetString()), c.declared);
    EXPECT_EQ(strings(record["warnings"]), c.warnings);
  }
}

// dsda-doom takes a COMPLVL only when it is exactly the word (in any case): the probe's
// declaration and its warning must say what the engine does with the same lump.
TEST_F(ProbeEndToEnd, ComplvlAsDsdaDoomReadsIt) {
  const bool required = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  const fs::path iwad = realWadFolder() / "freedoom2.wad";
  const auto dsda = installedProgram("dsda-doom"), zdbsp = installedProgram("zdbsp");
  if (!dsda || !zdbsp || !fs::exists(iwad)) {
    if (required) FAIL() << "dsda-doom, zdbsp or freedoom2.wad is not installed, and CI installs them";
    GTEST_SKIP() << "dsda-doom, zdbsp or freedoom2.wad is not installed";
  }
  writeFile(folder / "stand.lmp", standingDemo());
  struct Case {
    const char* name;
    const char* complvl;
    const char* declared;
    int complevel;
    bool bytesAround;
    const char* engineSays;  // dsda-doom -verbose: "Compatibility: ..."
  };
  const std::vector<Case> cases = {
      {"exact.wad", "boom", "boom", 9, false, "Compatibility: boom v2.02"},
      {"upper.wad", "MBF21", "mbf21", 21, false, "Compatibility: MBF21"},
      {"newline.wad", "boom\n", "boom", 9, true, "Compatibility: Doom/Doom2 v1.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // dsda-doom builds no nodes: zdbsp does, and keeps the COMPLVL.
    writeFile(folder / "unbuilt.wad", roomWad({{"COMPLVL", c.complvl}}));
    ASSERT_EQ(runTool(*zdbsp, {"-o", c.name, "unbuilt.wad"}, folder.path()).exitStatus, 0);
    const ParsedRecords parsed = recordsOf(runProbe({c.name}, folder.path()));
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& record = *parsed.records[0];
    EXPECT_STREQ(record["compat"]["declared"].GetString(), c.declared);
    EXPECT_EQ(record["compat"]["complevel"].GetInt(), c.complevel);
    const std::vector<std::string> warnings = strings(record["warnings"]);
    const bool warned = std::find(warnings.begin(), warnings.end(),
                                  "COMPLVL has bytes around its value: dsda-doom ignores it") != warnings.end();
    EXPECT_EQ(warned, c.bytesAround);
    const ProgramResult played = runTool(
        *dsda, {"-iwad", iwad.string(), "-file", c.name, "-timedemo", "stand.lmp", "-nosound", "-nodraw", "-verbose"},
        folder.path());
    EXPECT_NE((played.output + played.error).find(c.engineSays), std::string::npos) << played.output << played.error;
  }
}

}  // namespace
}  // namespace veldrun::test
