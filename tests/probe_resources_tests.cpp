// The built veldrun-probe against the engines and tools it answers for: each map's checksum
// against what dsda-doom prints, --hash against md5sum, sha1sum and sha256sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RealWads.h"
#include "support/RecordSchema.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace veldrun::test {
namespace {

// An engine or tool of Debian's packages: in /usr/games, where Debian puts the ports, or on the PATH.
std::string installedTool(const std::string& name) {
  for (const fs::path folder : {"/usr/games", "/usr/bin", "/usr/local/bin"})
    if (fs::exists(folder / name)) return (folder / name).string();
  return "";
}

#define NEED_TOOL(path, package)                                                                \
  do {                                                                                          \
    if ((path).empty()) {                                                                       \
      if (runByCi()) FAIL() << "the Debian package " package " is missing, and CI installs it"; \
      GTEST_SKIP() << "the Debian package " package " is not installed";                        \
    }                                                                                           \
  } while (false)

// A shell command's run: its output, with the engines headless and their settings in the folder.
ProgramResult runShell(const std::string& command, const fs::path& folder) {
  ProgramRun run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", command};
  run.workingFolder = folder;
  run.environment = {{"LANG", "C.UTF-8"},
                     {"HOME", folder.string()},
                     {"PATH", "/usr/bin:/bin"},
                     {"SDL_VIDEODRIVER", "dummy"},
                     {"SDL_AUDIODRIVER", "dummy"}};
  run.timeoutSeconds = 120;
  return runProgram(run);
}

std::string quotedForShell(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramResult runProbe(const std::vector<std::string>& arguments, const fs::path& folder) {
  ProgramRun run;
  run.executable = probeExecutable();
  run.arguments = arguments;
  run.workingFolder = folder;
  run.timeoutSeconds = 120;
  return runProgram(run);
}

// The one record of a run, checked against the schema.
rapidjson::Document recordOf(const ProgramResult& result) {
  ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  rapidjson::Document record;
  if (parsed.records.size() == 1) record.CopyFrom(*parsed.records[0], record.GetAllocator());
  EXPECT_EQ(parsed.records.size(), 1u) << result.output << result.error;
  return record;
}

// What dsda-doom prints as the level checksum when it starts the map; its run is ended once
// the line is there (it plays on otherwise, and the tests' processes ignore SIGPIPE). The
// complevel is MBF21's, the only one it prints the checksum at.
std::string dsdaChecksum(const std::string& dsda, const fs::path& iwad, const std::string& pwad,
                         const std::string& warp, const fs::path& folder) {
  std::string engine = "timeout 30 stdbuf -oL -eL " + quotedForShell(dsda) + " -iwad " + quotedForShell(iwad.string());
  if (!pwad.empty()) engine += " -file " + quotedForShell(pwad);
  engine += " -complevel 21 -nodraw -nosound -verbose -warp " + warp;
  const std::string command = engine +
                              " > engine.log 2>&1 & engine=$!\n"
                              "while kill -0 $engine 2>/dev/null && ! grep -q 'Level checksum: ' engine.log; do\n"
                              "  sleep 0.05\n"
                              "done\n"
                              "kill $engine 2>/dev/null; wait $engine; cat engine.log\n";
  const ProgramResult run = runShell(command, folder);
  const std::string prefix = "Level checksum: ";
  const std::size_t at = run.output.find(prefix);
  if (at == std::string::npos) return "dsda-doom printed no checksum: " + run.output;
  return run.output.substr(at + prefix.size(), 32);
}

struct ChecksumCase {
  const char* iwad;   // in the folder of Debian's freedoom packages
  const char* pwad;   // relative to the project root; empty for the IWAD's own map
  const char* warp;   // dsda-doom's -warp
  const char* level;  // the map's name in the record
};

class ChecksumAgainstDsdaDoom : public testing::TestWithParam<ChecksumCase> {
 protected:
  TemporaryFolder folder;
};

TEST_P(ChecksumAgainstDsdaDoom, EqualsTheLevelChecksumItPrints) {
  const ChecksumCase& c = GetParam();
  const std::string dsda = installedTool("dsda-doom");
  NEED_TOOL(dsda, "dsda-doom");
  const fs::path iwad = realWadFolder() / c.iwad;
  VELDRUN_NEED_REAL_WAD(iwad);
  std::string probed = iwad.string();
  if (*c.pwad != '\0') {
    probed = (fs::path(VELDRUN_SOURCE_FOLDER) / c.pwad).string();
    if (!fs::exists(probed)) GTEST_SKIP() << probed << " is not there: the corpus of other people's WADs is absent";
  }
  const rapidjson::Document record = recordOf(runProbe({probed}, folder.path()));
  std::string ours = "no level " + std::string(c.level);
  if (record.IsObject())
    for (const auto& level : record["levels"].GetArray())
      if (level["name"].IsString() && std::string(level["name"].GetString()) == c.level)
        ours = level.HasMember("checksum") ? level["checksum"].GetString() : "no checksum";
  EXPECT_EQ(ours, dsdaChecksum(dsda, iwad, *c.pwad ? probed : "", c.warp, folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ChecksumAgainstDsdaDoom,
    testing::Values(ChecksumCase{"freedoom2.wad", "", "1", "MAP01"}, ChecksumCase{"freedoom2.wad", "", "12", "MAP12"},
                    ChecksumCase{"freedoom2.wad", "", "32", "MAP32"}, ChecksumCase{"freedoom1.wad", "", "1 1", "E1M1"},
                    ChecksumCase{"freedoom1.wad", "", "3 5", "E3M5"}, ChecksumCase{"freedoom1.wad", "", "4 9", "E4M9"},
                    ChecksumCase{"freedm.wad", "", "1", "MAP01"},
                    ChecksumCase{"freedoom2.wad", "../shared/corpus/dron12261games+WAD-Blocked-Out/MAP01.wad", "1",
                                 "MAP01"}),
    [](const testing::TestParamInfo<ChecksumCase>& info) {
      std::string name = fs::path(*info.param.pwad ? info.param.pwad : info.param.iwad).stem().string();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name + "_" + info.param.level;
    });

// What a coreutils digest tool prints for a file: its hex digits.
std::string toolDigest(const std::string& tool, const fs::path& file, const fs::path& folder) {
  const ProgramResult run = runShell(tool + " " + quotedForShell(file.string()), folder);
  return run.output.substr(0, run.output.find(' '));
}

std::vector<std::string> memberNames(const rapidjson::Value& object) {
  std::vector<std::string> names;
  for (const auto& member : object.GetObject()) names.emplace_back(member.name.GetString());
  return names;
}

class Hashes : public testing::Test {
 protected:
  TemporaryFolder folder;
};

// Files of one block and of many (the Freedoom WADs are read in several) and a file that is
// no WAD: each digest as the coreutils tool gives it, after the warnings and before the error.
TEST_F(Hashes, EqualTheCoreutilsDigestsOfEveryKindOfFile) {
  const fs::path iwad = realWadFolder() / "freedoom2.wad";
  VELDRUN_NEED_REAL_WAD(iwad);
  std::vector<fs::path> files = {iwad, realWadFolder() / "freedoom1.wad",
                                 WadBuilder().level("MAP01", {{1, 7}}).writeTo(folder / "small.wad")};
  writeFile(folder / "text.wad", "not a WAD at all");
  files.push_back(folder / "text.wad");
  std::vector<std::string> arguments = {"--hash"};
  for (const fs::path& file : files) arguments.push_back(file.string());
  const ProgramResult result = runProbe(arguments, folder.path());
  ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  ASSERT_EQ(parsed.records.size(), files.size()) << result.error;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const rapidjson::Value& record = *parsed.records[i];
    ASSERT_TRUE(record.HasMember("hashes")) << files[i];
    const rapidjson::Value& hashes = record["hashes"];
    EXPECT_EQ(hashes["md5"].GetString(), toolDigest("md5sum", files[i], folder.path())) << files[i];
    EXPECT_EQ(hashes["sha1"].GetString(), toolDigest("sha1sum", files[i], folder.path())) << files[i];
    EXPECT_EQ(hashes["sha256"].GetString(), toolDigest("sha256sum", files[i], folder.path())) << files[i];
    const std::vector<std::string> names = memberNames(record);
    const auto at = std::find(names.begin(), names.end(), "hashes");
    if (record.HasMember("error")) {
      EXPECT_EQ(*(at + 1), "error") << files[i];
    } else {
      EXPECT_EQ(*(at - 1), "warnings") << files[i];
      EXPECT_EQ(at + 1, names.end()) << files[i];
    }
  }
}

TEST_F(Hashes, NothingIsHashedWithoutTheOption) {
  const fs::path wad = WadBuilder().level("MAP01", {{1, 7}}).writeTo(folder / "small.wad");
  const rapidjson::Document record = recordOf(runProbe({wad.string()}, folder.path()));
  EXPECT_FALSE(record.HasMember("hashes"));
}

// The lumps of a WAD's directory, with their bytes.
struct WadLump {
  std::string name;
  std::string bytes;
};
std::vector<WadLump> lumpsOf(const fs::path& wad) {
  const std::string file = readFile(wad);
  std::vector<WadLump> lumps;
  if (file.size() < 12) return lumps;
  const auto little32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(file[at + i]);
    return value;
  };
  const std::uint32_t count = little32(4), directory = little32(8);
  for (std::uint32_t i = 0; i < count && directory + 16 * (i + 1) <= file.size(); ++i) {
    const std::size_t entry = directory + 16 * i;
    std::string name = file.substr(entry + 8, 8);
    name = name.substr(0, name.find('\0'));
    lumps.push_back({name, file.substr(little32(entry), little32(entry + 4))});
  }
  return lumps;
}

// A map's lumps, its header first: the header and the ten lumps after it.
std::vector<WadLump> mapLumps(const std::vector<WadLump>& lumps, const std::string& header) {
  for (std::size_t i = 0; i < lumps.size(); ++i)
    if (lumps[i].name == header)
      return {lumps.begin() + static_cast<std::ptrdiff_t>(i),
              lumps.begin() + static_cast<std::ptrdiff_t>(std::min(lumps.size(), i + 11))};
  return {};
}

void setName(std::string& bytes, std::size_t at, const std::string& name) {
  for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = i < name.size() ? name[i] : '\0';
}

// A TEXTURE1 of one texture drawn from patch 0, and a PNAMES of that one patch.
std::string oneTextureLump(const std::string& name) {
  std::string lump;
  const auto put16 = [&](unsigned value) {
    lump += static_cast<char>(value & 0xFF), lump += static_cast<char>(value >> 8);
  };
  const auto put32 = [&](unsigned value) { put16(value & 0xFFFF), put16(value >> 16); };
  put32(1);
  put32(8);
  lump += name + std::string(8 - name.size(), '\0');
  put32(0);
  put16(64), put16(128);
  put32(0);
  put16(1);
  put16(0), put16(0), put16(0), put16(1), put16(0);
  return lump;
}
std::string onePatchNames(const std::string& patch) {
  return std::string("\x01\0\0\0", 4) + patch + std::string(8 - patch.size(), '\0');
}

// What Woof says it cannot find while it sets the map up, with the times it says it: its
// run is ended once the map is set up. Its streams are line-buffered, so that what it said
// before is in the log when the line that ends the wait is.
std::map<std::string, std::map<std::string, std::uint64_t>> woofMissing(const std::string& woof, const fs::path& iwad,
                                                                        const fs::path& pwad, const fs::path& folder) {
  const std::string command = "timeout 60 stdbuf -oL -eL " + quotedForShell(woof) + " -iwad " +
                              quotedForShell(iwad.string()) + " -file " + quotedForShell(pwad.string()) +
                              " -nosound -nodraw -warp 1 > engine.log 2>&1 & engine=$!\n"
                              "while kill -0 $engine 2>/dev/null && ! grep -q '^P_SetupLevel: ' engine.log; do\n"
                              "  sleep 0.05\n"
                              "done\n"
                              "kill $engine 2>/dev/null; wait $engine; cat engine.log\n";
  const ProgramResult run = runShell(command, folder);
  std::map<std::string, std::map<std::string, std::uint64_t>> missing;
  std::size_t at = 0;
  while (at < run.output.size()) {
    std::size_t end = run.output.find('\n', at);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = run.output.substr(at, end - at);
    at = end + 1;
    for (const std::string kind : {"R_TextureNumForName", "R_FlatNumForName"})
      if (line.starts_with(kind + ": ") && line.ends_with(" not found"))
        ++missing[kind][line.substr(kind.size() + 2, line.size() - kind.size() - 2 - 10)];
  }
  EXPECT_NE(run.output.find("P_SetupLevel: "), std::string::npos) << "Woof did not set the map up:\n" << run.output;
  // Woof looks the sky textures up once each for the sky itself, not for a side of the map.
  auto& textures = missing["R_TextureNumForName"];
  for (const std::string sky : {"SKY1", "SKY2", "SKY3", "SKY4"})
    if (const auto found = textures.find(sky); found != textures.end() && --found->second == 0) textures.erase(found);
  return missing;
}

std::map<std::string, std::uint64_t> namedCounts(const rapidjson::Value& array) {
  std::map<std::string, std::uint64_t> counts;
  for (const auto& item : array.GetArray()) counts[item["name"].GetString()] = item["count"].GetUint64();
  return counts;
}

class MissingResources : public testing::Test {
 protected:
  TemporaryFolder folder;
};

// Freedoom 2's MAP01 with a wall texture and a flat renamed to names nobody defines, and the
// same map beside a TEXTURE1 of its own that hides the IWAD's: the probe names what Woof
// cannot find, each as many times as Woof looks it up.
TEST_F(MissingResources, AreTheNamesWoofCannotFind) {
  const std::string woof = installedTool("woof");
  NEED_TOOL(woof, "woof-doom");
  const fs::path iwad = realWadFolder() / "freedoom2.wad";
  VELDRUN_NEED_REAL_WAD(iwad);
  const std::vector<WadLump> iwadLumps = lumpsOf(iwad);
  std::vector<WadLump> renamed = mapLumps(iwadLumps, "MAP01");
  ASSERT_EQ(renamed.size(), 11u);
  ASSERT_EQ(renamed[3].name, "SIDEDEFS");
  ASSERT_EQ(renamed[8].name, "SECTORS");
  setName(renamed[3].bytes, 20, "NOSUCHTX");      // the first sidedef's middle texture
  setName(renamed[3].bytes, 30 + 4, "NOSUCHTX");  // the second's upper
  setName(renamed[8].bytes, 4, "NOSUCHFL");       // the first sector's floor
  WadBuilder renamedWad;
  for (const WadLump& lump : renamed) renamedWad.lump(lump.name, lump.bytes);
  WadBuilder hidingWad;
  for (const WadLump& lump : mapLumps(iwadLumps, "MAP01")) hidingWad.lump(lump.name, lump.bytes);
  hidingWad.lump("PNAMES", onePatchNames("WALL00_1")).lump("TEXTURE1", oneTextureLump("MYWALL"));
  const std::vector<fs::path> pwads = {renamedWad.writeTo(folder / "renamed.wad"),
                                       hidingWad.writeTo(folder / "hiding.wad")};

  for (const fs::path& pwad : pwads) {
    const rapidjson::Document record = recordOf(runProbe({"--iwad", iwad.string(), pwad.string()}, folder.path()));
    ASSERT_TRUE(record.IsObject() && record.HasMember("levels") && record["levels"].Size() == 1) << pwad;
    const rapidjson::Value& resources = record["levels"][0]["resources"];
    auto engine = woofMissing(woof, iwad, pwad, folder.path());
    EXPECT_FALSE(engine["R_TextureNumForName"].empty()) << pwad;
    EXPECT_EQ(namedCounts(resources["missing_textures"]), engine["R_TextureNumForName"]) << pwad;
    EXPECT_EQ(namedCounts(resources["missing_flats"]), engine["R_FlatNumForName"]) << pwad;
  }
}

// The resources rules on small WADs of their own: an IWAD whose TEXTURE1 defines WALLA,
// whose TEXTURE2 defines WALLB and whose flats are FLATA, checked against PWADs of one map.
std::string namedName(const std::string& name) {
  return name + std::string(8 - std::min<std::size_t>(8, name.size()), '\0');
}

struct Side {
  std::string upper = "-", lower = "-", middle = "-";
};
std::string sidedefsOf(const std::vector<Side>& sides) {
  std::string lump;
  for (const Side& side : sides)
    lump += std::string(4, '\0') + namedName(side.upper) + namedName(side.lower) + namedName(side.middle) +
            std::string(2, '\0');
  return lump;
}
std::string sectorsOf(const std::vector<std::pair<std::string, std::string>>& floorsAndCeilings) {
  std::string lump;
  for (const auto& [floor, ceiling] : floorsAndCeilings)
    lump += std::string(4, '\0') + namedName(floor) + namedName(ceiling) + std::string(6, '\0');
  return lump;
}

std::string textureLumpOf(const std::vector<std::pair<std::string, std::uint16_t>>& textures) {
  std::string lump;
  const auto put16 = [&](unsigned value) {
    lump += static_cast<char>(value & 0xFF), lump += static_cast<char>(value >> 8);
  };
  const auto put32 = [&](unsigned value) { put16(value & 0xFFFF), put16(value >> 16); };
  put32(static_cast<unsigned>(textures.size()));
  for (std::size_t i = 0; i < textures.size(); ++i) put32(static_cast<unsigned>(4 + 4 * textures.size() + 32 * i));
  for (const auto& [name, patch] : textures) {
    lump += namedName(name);
    put32(0), put16(64), put16(64), put32(0), put16(1);
    put16(0), put16(0), put16(patch), put16(1), put16(0);
  }
  return lump;
}

std::string pnamesOf(const std::vector<std::string>& names) {
  std::string lump = {static_cast<char>(names.size()), 0, 0, 0};
  for (const std::string& name : names) lump += namedName(name);
  return lump;
}

std::string smallIwad() {
  return WadBuilder("IWAD")
      .lump("PNAMES", pnamesOf({"PATCHA"}))
      .lump("TEXTURE1", textureLumpOf({{"WALLA", 0}}))
      .lump("TEXTURE2", textureLumpOf({{"WALLB", 0}}))
      .lump("PATCHA", "patch")
      .lump("F_START")
      .lump("FLATA", std::string(4096, '\0'))
      .lump("F_END")
      .build();
}

// A map whose one side uses these wall textures, whose one sector these flats; hexen adds a
// BEHAVIOR lump (a Hexen-format map: ZDoom's rules).
WadBuilder mapWith(const std::vector<Side>& sides, const std::vector<std::pair<std::string, std::string>>& sectors,
                   bool hexen = false) {
  WadBuilder wad;
  wad.lump("MAP01")
      .lump("THINGS", hexen ? hexenThingsLump({{1, 7}}) : thingsLump({{1, 7}}))
      .lump("LINEDEFS", hexen ? hexenLinedefsLump({{0, 1}}) : linedefsLump({{0, 1}}))
      .lump("SIDEDEFS", sidedefsOf(sides))
      .lump("VERTEXES", vertexesLump({{0, 0}, {64, 0}}))
      .lump("SECTORS", sectorsOf(sectors));
  if (hexen) wad.lump("BEHAVIOR", std::string("ACS\0\x08\0\0\0\0\0\0\0", 12));
  return wad;
}

std::string shownCounts(const rapidjson::Value& array) {
  std::string shown;
  for (const auto& item : array.GetArray())
    shown += std::string(shown.empty() ? "" : " ") + item["name"].GetString() + ":" +
             std::to_string(item["count"].GetUint64());
  return shown;
}

struct RulesCase {
  const char* name;
  WadBuilder pwad;
  const char* textures;  // the map's missing_textures, as NAME:count
  const char* flats;
  const char* compat;  // the map's compat level and evidence
};

void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.name; }

class ResourceRules : public testing::TestWithParam<RulesCase> {
 protected:
  TemporaryFolder folder;
};

TEST_P(ResourceRules, NameWhatTheFilesPortsCannotFind) {
  writeFile(folder / "small.iwad", smallIwad());
  const fs::path pwad = GetParam().pwad.writeTo(folder / "map.wad");
  const rapidjson::Document record =
      recordOf(runProbe({"--iwad", (folder / "small.iwad").string(), pwad.string()}, folder.path()));
  ASSERT_TRUE(record.IsObject() && record["levels"].Size() == 1);
  const rapidjson::Value& level = record["levels"][0];
  EXPECT_EQ(shownCounts(level["resources"]["missing_textures"]), GetParam().textures);
  EXPECT_EQ(shownCounts(level["resources"]["missing_flats"]), GetParam().flats);
  std::string compat = level["compat"]["level"].GetString();
  for (const auto& evidence : level["compat"]["evidence"].GetArray())
    compat += std::string(", ") + evidence.GetString();
  EXPECT_EQ(compat, GetParam().compat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceRules,
    testing::Values(
        // Names compare upper-cased; "-", an empty name and the sky are no missing ones; each use counts.
        RulesCase{"EveryUseOfAnUndefinedNameCounts",
                  mapWith({{"walla", "WALLB", "GONE"}, {"GONE", "", "-"}}, {{"FLATA", "F_SKY1"}, {"NOFLAT", "noflat"}}),
                  "GONE:2", "NOFLAT:2", "vanilla"},
        // The file's TEXTURE1 replaces the IWAD's whole; the IWAD's TEXTURE2 still stands.
        RulesCase{"AFileTexture1HidesTheIwads",
                  std::move(mapWith({{"WALLA", "WALLB", "MINE"}}, {{"FLATA", "FLATA"}})
                                .lump("TEXTURE1", textureLumpOf({{"MINE", 0}}))),
                  "WALLA:1", "", "vanilla"},
        // ZDoom merges the texture lumps, and a flat may serve as a wall texture.
        RulesCase{"ZdoomMergesAndTakesFlatsAsTextures",
                  std::move(mapWith({{"WALLA", "FLATA", "MINE"}}, {{"WALLB", "FLATA"}}, true)
                                .lump("TEXTURE1", textureLumpOf({{"MINE", 0}}))),
                  "", "", "zdoom, Hexen format in MAP01"},
        RulesCase{"TheBoomFamilyTakesNoFlatAsATexture", mapWith({{"FLATA"}}, {{"WALLA", "FLATA"}}), "FLATA:1",
                  "WALLA:1", "vanilla"},
        // A texture only TEXTURES defines is found where the ports read it: the map needs ZDoom.
        RulesCase{"ATexturesLumpOnlyAMapNeedsIsItsEvidence",
                  std::move(mapWith({{"TXONLY"}}, {{"FLATA", "FLATA"}})
                                .lump("TEXTURES", "WallTexture \"TXONLY\", 64, 64 { Patch PATCHA, 0, 0 }")),
                  "", "", "zdoom, TEXTURES texture TXONLY in MAP01"},
        // Eternity reads the TX_START textures and takes a flat as a texture, but no TEXTURES lump.
        RulesCase{"EternityTakesTxTexturesAndFlatsButNoTexturesLump",
                  std::move(WadBuilder()
                                .udmfMap("MAP01",
                                         "namespace = \"eternity\"; thing { x = 0; y = 0; type = 1; skill3 = true; "
                                         "single = true; } sidedef { sector = 0; texturetop = \"FLATA\"; "
                                         "texturemiddle = \"TXWALL\"; texturebottom = \"TXONLY\"; } "
                                         "sector { texturefloor = \"WALLA\"; textureceiling = \"FLATA\"; }")
                                .lump("TX_START")
                                .lump("TXWALL", "png")
                                .lump("TX_END")
                                .lump("TEXTURES", "WallTexture TXONLY, 64, 64 {}")),
                  "TXONLY:1", "WALLA:1", "eternity, TEXTMAP in MAP01, UDMF namespace eternity in MAP01"}),
    [](const testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

// A PK3's maps, under maps/ and in an embedded WAD, are checked against the IWAD and all
// the archive defines: members under textures/, patches/ and flats/, root TEXTURES and
// TEXTURE1 members, an embedded WAD's TEXTURE1 and flats. A flat serves as a texture and a texture as
// a flat, as in ZDoom; a name defined nowhere is missing.
TEST(Pk3Resources, TheArchivesMembersAndEmbeddedWadsDefineTextures) {
  TemporaryFolder folder;
  writeFile(folder / "small.iwad", smallIwad());
  const std::string mapWad =
      mapWith({{"TXMEMBER", "PATCHMEM", "FLATMEM"}, {"TXROOT", "EMBTEX", "WALLA"}, {"GONE", "ROOTTEX1", "-"}},
              {{"EMBFLAT", "TXMEMBER"}, {"NOFLAT", "FLATA"}}, true)
          .build();
  const std::string embedded = WadBuilder()
                                   .lump("PNAMES", pnamesOf({"PATCHA"}))
                                   .lump("TEXTURE1", textureLumpOf({{"EMBTEX", 0}}))
                                   .lump("F_START")
                                   .lump("EMBFLAT", std::string(4096, '\0'))
                                   .lump("F_END")
                                   .build();
  const std::string embeddedWithMap =
      mapWith({{"GONE2", "EMBTEX", "TXMEMBER"}}, {{"EMBFLAT", "FLATMEM"}}, true).build();
  writeFile(folder / "mod.pk3", ZipBuilder()
                                    .deflated("maps/map01.wad", mapWad)
                                    .stored("defs.wad", embedded)
                                    .stored("level.wad", embeddedWithMap)
                                    .stored("textures/txmember.png", "png")
                                    .stored("patches/sub/patchmem.lmp", "patch")
                                    .stored("flats/flatmem.lmp", std::string(4096, '\0'))
                                    .stored("textures.txt", "WallTexture \"TXROOT\", 64, 64 { Patch PATCHA, 0, 0 }")
                                    .stored("Texture1.lmp", textureLumpOf({{"ROOTTEX1", 0}}))
                                    .build());
  const rapidjson::Document record =
      recordOf(runProbe({"--iwad", (folder / "small.iwad").string(), (folder / "mod.pk3").string()}, folder.path()));
  ASSERT_TRUE(record.IsObject() && record["levels"].Size() == 2);
  std::vector<std::string> missing;
  for (const auto& level : record["levels"].GetArray())
    missing.push_back(shownCounts(level["resources"]["missing_textures"]) + " / " +
                      shownCounts(level["resources"]["missing_flats"]));
  EXPECT_EQ(missing, (std::vector<std::string>{"GONE:1 / NOFLAT:1", "GONE2:1 / "}));
  const rapidjson::Value& resources = record["resources"];
  EXPECT_EQ(std::string(resources["iwad"].GetString()), (folder / "small.iwad").string());
  // WALLA, WALLB, EMBTEX, ROOTTEX1, TXROOT, TXMEMBER, PATCHMEM; FLATA, EMBFLAT, FLATMEM.
  EXPECT_EQ(resources["textures"].GetUint64(), 7U);
  EXPECT_EQ(resources["flats"].GetUint64(), 3U);
}

class FileResources : public testing::Test {
 protected:
  TemporaryFolder folder;
  ProgramResult probe(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment = {}) {
    ProgramRun run;
    run.executable = probeExecutable();
    run.arguments = arguments;
    run.workingFolder = folder.path();
    run.environment.insert(environment.begin(), environment.end());
    return runProgram(run);
  }
};

// The patches the file's own textures name that neither file holds, and a PNAMES index past
// its end; an unneeded TEXTURES lump is no evidence; a UDMF map's texture keys are checked.
TEST_F(FileResources, CountTheDefinitionsAndNameTheMissingPatches) {
  writeFile(folder / "small.iwad", smallIwad());
  const fs::path pwad = mapWith({{"MINE"}}, {{"FLATA", "FLATA"}})
                            .lump("PNAMES", pnamesOf({"PATCHA", "NOPATCH"}))
                            .lump("TEXTURE1", textureLumpOf({{"MINE", 0}, {"MINE2", 1}, {"MINE3", 7}}))
                            .lump("TEXTURES", "Texture UNUSED, 64, 64 {}")
                            .writeTo(folder / "map.wad");
  const rapidjson::Document record = recordOf(probe({"--iwad", (folder / "small.iwad").string(), pwad.string()}));
  ASSERT_TRUE(record.IsObject() && record.HasMember("resources"));
  const rapidjson::Value& resources = record["resources"];
  EXPECT_EQ(resources["iwad"].GetString(), (folder / "small.iwad").string());
  EXPECT_EQ(resources["textures"].GetUint64(), 4u);  // MINE, MINE2, MINE3 and the IWAD's WALLB
  EXPECT_EQ(resources["flats"].GetUint64(), 1u);
  ASSERT_EQ(resources["missing_patches"].Size(), 1u);
  EXPECT_STREQ(resources["missing_patches"][0].GetString(), "NOPATCH");
  ASSERT_EQ(record["warnings"].Size(), 1u);
  EXPECT_STREQ(record["warnings"][0].GetString(),
               "the texture MINE3 in TEXTURE1 names patch 7, past the end of PNAMES (2 names)");
  // The TEXTURES lump no map needs is an extra, not evidence.
  EXPECT_STREQ(record["compat"]["level"].GetString(), "vanilla");
  EXPECT_EQ(record["compat"]["evidence"].Size(), 0u);
  ASSERT_EQ(record["compat"]["extras"].Size(), 1u);
  EXPECT_STREQ(record["compat"]["extras"][0].GetString(), "TEXTURES lump");

  const fs::path udmf =
      WadBuilder()
          .udmfMap("MAP01",
                   "namespace = \"zdoom\"; thing { x = 0; y = 0; type = 1; skill3 = true; single = true; }"
                   "sidedef { sector = 0; texturetop = \"walla\"; texturemiddle = \"GONE\"; }"
                   "sector { texturefloor = \"NOFLAT\"; textureceiling = \"WALLB\"; }")
          .writeTo(folder / "udmf.wad");
  const rapidjson::Document udmfRecord = recordOf(probe({"--iwad", (folder / "small.iwad").string(), udmf.string()}));
  ASSERT_TRUE(udmfRecord.IsObject() && udmfRecord["levels"].Size() == 1);
  EXPECT_EQ(shownCounts(udmfRecord["levels"][0]["resources"]["missing_textures"]), "GONE:1");
  EXPECT_EQ(shownCounts(udmfRecord["levels"][0]["resources"]["missing_flats"]), "NOFLAT:1");
}

// --iwad auto: the guessed game's IWAD where DOOMWADDIR points, in any letter case; none
// for a file of no guess or an IWAD that is no WAD, each with its warning.
TEST_F(FileResources, AutoFindsTheGuessedGamesIwadAndSaysWhenThereIsNone) {
  fs::create_directories(folder / "iwads");
  writeFile(folder / "iwads" / "DOOM2.WAD", smallIwad());
  writeFile(folder / "iwads" / "doom.wad", "not a WAD");
  const fs::path doom2 = mapWith({{"GONE"}}, {{"FLATA", "FLATA"}}).writeTo(folder / "doom2map.wad");
  const fs::path doom = WadBuilder().level("E1M1", {{1, 7}}).writeTo(folder / "doommap.wad");
  const fs::path neither = WadBuilder().level("CUSTOM", {{1, 7}}).writeTo(folder / "custom.wad");
  const ProgramResult result = probe({"--iwad", "auto", doom2.string(), doom.string(), neither.string()},
                                     {{"DOOMWADDIR", (folder / "iwads").string()}, {"DOOMWADPATH", ""}});
  ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  ASSERT_EQ(parsed.records.size(), 3u) << result.error;
  const rapidjson::Value& found = *parsed.records[0];
  EXPECT_EQ(found["resources"]["iwad"].GetString(), (folder / "iwads" / "DOOM2.WAD").string());
  EXPECT_EQ(shownCounts(found["levels"][0]["resources"]["missing_textures"]), "GONE:1");
  for (std::size_t i = 1; i < 3; ++i) {
    const rapidjson::Value& record = *parsed.records[i];
    EXPECT_TRUE(record["resources"]["iwad"].IsNull());
    EXPECT_EQ(record["resources"].MemberCount(), 1u);
    EXPECT_FALSE(record["levels"][0].HasMember("resources"));
    ASSERT_EQ(record["warnings"].Size(), 1u);
  }
  EXPECT_NE(std::string((*parsed.records[1])["warnings"][0].GetString()).find("cannot be read as a WAD"),
            std::string::npos);
  EXPECT_NE(std::string((*parsed.records[2])["warnings"][0].GetString()).find("game is not known"), std::string::npos);
}

// The CSV columns checksum, missing_textures and missing_flats (the numbers of distinct
// names) after error, in their place, and empty without --iwad.
TEST_F(FileResources, CsvColumnsHoldTheChecksumAndTheNumbersOfMissingNames) {
  writeFile(folder / "small.iwad", smallIwad());
  const fs::path pwad = mapWith({{"GONE", "GONE", "ALSOGONE"}}, {{"NOFLAT", "FLATA"}}).writeTo(folder / "map.wad");
  const rapidjson::Document record = recordOf(probe({pwad.string()}));
  ASSERT_TRUE(record.IsObject() && record["levels"].Size() == 1);
  const std::string checksum = record["levels"][0]["checksum"].GetString();
  for (const bool withIwad : {true, false}) {
    std::vector<std::string> arguments = {"--format", "csv", pwad.string()};
    if (withIwad) arguments.insert(arguments.begin(), {"--iwad", (folder / "small.iwad").string()});
    const std::string csv = probe(arguments).output;
    const auto fields = [](const std::string& line) {
      std::vector<std::string> split(1);
      for (const char c : line)
        if (c == ',')
          split.emplace_back();
        else if (c != '\r')
          split.back() += c;
      return split;
    };
    const std::size_t lineEnd = csv.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    const std::vector<std::string> header = fields(csv.substr(0, lineEnd));
    const std::vector<std::string> row = fields(csv.substr(lineEnd + 1, csv.find('\n', lineEnd + 1) - lineEnd - 1));
    ASSERT_EQ(row.size(), header.size());
    const auto column = [&](const std::string& name) {
      const auto at = std::find(header.begin(), header.end(), name);
      return at == header.end() ? std::string("no column ") + name : row[static_cast<std::size_t>(at - header.begin())];
    };
    const auto error = std::find(header.begin(), header.end(), "error");
    const auto checksumColumn = std::find(header.begin(), header.end(), "checksum");
    EXPECT_LT(error, checksumColumn);
    EXPECT_EQ(column("checksum"), checksum);
    EXPECT_EQ(column("missing_textures"), withIwad ? "2" : "");
    EXPECT_EQ(column("missing_flats"), withIwad ? "1" : "");
  }
}

// With --iwad the page has a Missing column before Warnings, filled for each map and empty
// for a failed file's row: every row has as many cells as the header. Without it, no column.
TEST_F(FileResources, ThePageHasAMissingColumnWithTheOption) {
  writeFile(folder / "small.iwad", smallIwad());
  const fs::path pwad = mapWith({{"GONE"}}, {{"NOFLAT", "FLATA"}}).writeTo(folder / "map.wad");
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
  };
  for (const bool withIwad : {true, false}) {
    std::vector<std::string> arguments = {"--format", "html", pwad.string(), (folder / "gone.wad").string()};
    if (withIwad) arguments.insert(arguments.begin(), {"--iwad", (folder / "small.iwad").string()});
    const std::string page = probe(arguments).output;
    const std::size_t headerStart = page.find("<thead>"), headerEnd = page.find("</thead>");
    ASSERT_NE(headerEnd, std::string::npos);
    const std::string header = page.substr(headerStart + 7, headerEnd - headerStart - 7);
    EXPECT_EQ(header.find(">Missing</th><th data-sort=\"text\">Warnings</th>") != std::string::npos, withIwad)
        << header;
    const std::size_t cells = count(header, "<th");
    // The table's rows; the files' summary lines above it are hidden rows of their own.
    std::size_t rows = 0;
    for (std::size_t at = page.find("<tr", headerEnd); at != std::string::npos; at = page.find("<tr", at + 1)) {
      if (std::string_view(page).substr(at).starts_with("<tr class=\"summary\"")) continue;
      ++rows;
      EXPECT_EQ(count(page.substr(at, page.find("</tr>", at) - at), "<td"), cells) << page.substr(at, 400);
    }
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(page.find("<td>textures: GONE; flats: NOFLAT</td>") != std::string::npos, withIwad);
  }
}

}  // namespace
}  // namespace veldrun::test
