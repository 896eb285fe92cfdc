// The built veldrun-probe end to end: the same facts as veldrun's boxes on real, fixture
// and generated WADs; bad input as records; the command line; the folder walk; the same
// bytes for every -j; CSV read back by Python's csv module. Every JSON output is checked
// against the record schema.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
                       std::optional<unsigned> userId = std::nullopt) {
  ProgramRun run;
  run.executable = probeExecutable();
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

TEST_F(ProbeEndToEnd, SameFactsAsTheBoxesForTheSampleAndTheGoldenFixtures) {
  const std::map<std::string, std::string> fixtures = {
      {"sample.wad", sampleWad()},
      {"MYLEVELS.WAD", myLevelsWad()},
      {"mywad.wad", WadBuilder().lump("E1M1").lump("THINGS", thingsLump({{1, 7}})).lump("D_E1M1", "MUS")
                        .lump("D_RUNNIN", "MUS").build()},
  };
  std::vector<std::string> paths = {std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad"};
  for (const auto& [name, bytes] : fixtures) paths.push_back(writeFileAndName(folder / name, bytes));
  const ProgramResult result = runProbe(paths, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  EXPECT_EQ(result.error, "");
  const ParsedRecords parsed = recordsOf(result);
  ASSERT_EQ(parsed.records.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_TRUE(expectSameFacts(paths[i], *parsed.records[i])) << "veldrun rejects " << paths[i];
}

TEST_F(ProbeEndToEnd, SameFactsAsTheBoxesForTheRealWads) {
  const bool required = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  for (const char* name : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    const fs::path wad = realWadFolder() / name;
    if (!fs::exists(wad)) {
      if (required) ADD_FAILURE() << wad << " is not installed, and CI needs it";
      continue;
    }
    const ProgramResult result = runProbe({"--lumps", wad.string()}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.error;
    const ParsedRecords parsed = recordsOf(result);
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& record = *parsed.records[0];
    EXPECT_GT(record["levels"].Size(), 0u) << name;
    EXPECT_EQ(record["lumps"].Size(), record["lump_count"].GetUint64());
    const bool compared = expectSameFacts(wad, record);
    // veldrun stops at freedoom1.wad's fourth episode, whose markers are in no list of its
    // own: the probe records each of those THINGS lumps as a level without a name, and goes on.
    if (std::string(name) == "freedoom1.wad") {
      EXPECT_FALSE(compared);
      std::size_t unnamed = 0;
      for (const auto& level : record["levels"].GetArray())
        if (level["name"].IsNull()) {
          ++unnamed;
          EXPECT_STREQ(level["warnings"][0].GetString(), "things lump without a map header");
        }
      EXPECT_EQ(unnamed, 9u);
      EXPECT_TRUE(record.HasMember("contains"));
    } else {
      EXPECT_TRUE(compared) << name;
    }
  }
}

// A WAD from the seed: levels of catalogued markers (and some that only begin like one),
// things of catalogued types with any flags, now and then a type the catalogue lacks or a
// THINGS lump without a marker, and lumps of the content catalogues among names of no list.
std::string generatedWad(std::mt19937& random) {
  const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  const auto catalogueName = [&](NameCatalogue catalogue) { return std::string(catalogue[pick(catalogue.size())].name); };
  WadBuilder wad(chance(0.5) ? "PWAD" : "IWAD");
  if (chance(0.05)) wad.lump("THINGS", thingsLump({{3001, 7}}));
  const std::size_t lumps = pick(12);
  for (std::size_t i = 0; i < lumps; ++i) {
    switch (pick(4)) {
      case 0: {
        std::string marker = chance(0.5) ? episodeLevelNames.names[pick(episodeLevelNames.names.size())]
                                         : mapLevelNames.names[pick(mapLevelNames.names.size())];
        if (chance(0.1)) marker += "0";  // E1M10 is E1M1 to veldrun
        std::vector<Thing> things;
        const std::size_t count = pick(40);
        for (std::size_t t = 0; t < count; ++t) {
          std::int16_t type = 0;
          if (chance(0.3))
            type = static_cast<std::int16_t>(std::vector<int>{1, 2, 3, 4, 11, 14, 87, 89}[pick(8)]);
          else if (chance(0.01))
            type = 4242;
          else
            type = static_cast<std::int16_t>(thingCatalogue[pick(thingCatalogue.size())].type);
          things.push_back({type, static_cast<std::uint16_t>(pick(32))});
        }
        wad.level(marker, things);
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
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "g%03d.wad", i);
    writeFile(folder / name, generatedWad(random));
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
    for (const char* fine : {"DWAD is a WAD", "lumpCount 0 lists nothing", "lumpCount 0 with a wild offset",
                             "directory inside the header at 4", "directory at offset 0",
                             "names of 8 bytes without NUL, listed", "names of 8 bytes without NUL, names only",
                             "a name cut by a NUL", "control and upper-half bytes as UTF-8",
                             "control and upper-half bytes as code page 437", "control and upper-half names only, UTF-8",
                             "control and upper-half names only, code page 437", "THINGS before any marker",
                             "a marker without THINGS, then another"})
      k[fine] = "";
    for (const char* directory : {"lumpCount 0xFFFFFFFF in a file of one entry", "lumpCount 0xFFFFFFFF without listing",
                                  "directoryOffset past the end", "directoryOffset at 0xFFFFFFF0",
                                  "directory ending one byte past the file"})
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
    EXPECT_EQ(result.error, "veldrun-probe: error: " + std::string((*parsed.records[0])["error"]["message"].GetString()) + "\n");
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

class BadPaths : public testing::TestWithParam<BadPath> {};

// Lays out the first argument of a case in the folder and returns it.
std::string layOut(const std::string& what, const fs::path& folder) {
  if (what == "a path that does not exist") return "missing.wad";
  if (what == "an unreadable file") {
    writeFile(folder / "locked.wad", WadBuilder().level("MAP01", {{1, 7}}).build());
    fs::permissions(folder / "locked.wad", fs::perms::none);
    return "locked.wad";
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
  // Root reads every file: the unreadable one is probed as nobody, in a folder nobody may enter.
  std::optional<unsigned> userId;
  if (c.what == "an unreadable file" && geteuid() == 0) {
    ::chmod(folder.path().c_str(), 0755);
    userId = nobody;
  }
  const ProgramResult result = runProbe({first, "next.wad"}, folder.path(), userId);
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
    testing::Values(BadPath{"a path that does not exist", "not-found", true, "error: 'missing.wad' does not exist"},
                    BadPath{"an unreadable file", "unreadable", true, "error: 'locked.wad' cannot be read"},
                    BadPath{"a WAD truncated inside its directory", "directory-out-of-range", true,
                            "error: the directory of 'cut.wad'"},
                    BadPath{"a name with invalid UTF-8 and control bytes", "", true, ""},
                    BadPath{"a folder without WADs", "", false,
                            "note: the folder 'empty' holds no file ending in .wad, .pk3 or .ipk3\n"}),
    [](const auto& info) {
      std::string name;
      for (const char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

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
  for (const char* name : {"b.wad", "B.WAD", "a.Pk3", "c.txt", "sub/x.IPK3", "sub/deeper/y.wad", "a0/z.wad",
                           "sub/w.wad", "wad"})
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
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--lumps"}, {"--format", "json"}, {"--format", "csv", "--lumps"}}) {
    std::vector<std::string> one = {"-j", "1"}, eight = {"-j", "8"}, three = {"--jobs", "3"};
    for (auto* arguments : {&one, &eight, &three}) {
      arguments->insert(arguments->end(), options.begin(), options.end());
      arguments->insert(arguments->end(), inputs.begin(), inputs.end());
    }
    const ProgramResult reference = runProbe(one, folder.path());
    EXPECT_EQ(reference.exitStatus, 1);
    EXPECT_NE(reference.error.find("note: the folder 'nothing'"), std::string::npos);
    for (auto* arguments : {&eight, &three}) {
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
    if (options.size() == 2 && options[1] == "json") {
      EXPECT_EQ(schemaViolations(parseJsonArray(reference.output)), "");
    }
  }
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

// Python's csv module reads the output back; each row as a JSON object of its columns.
TEST_F(ProbeEndToEnd, CsvReadsBackWithPythonsCsvModule) {
  writeFile(folder / "sample.wad", sampleWad());
  writeFile(folder / "a,\"quoted\" name.wad", WadBuilder().lump("THINGS", thingsLump({{2001, 1}})).build());
  const ProgramResult csv = runProbe({"--format", "csv", "sample.wad", "a,\"quoted\" name.wad", "gone.wad"}, folder.path());
  EXPECT_EQ(csv.exitStatus, 1);
  writeFile(folder / "out.csv", csv.output);
  ProgramRun python;
  python.executable = "/usr/bin/python3";
  python.workingFolder = folder.path();
  python.arguments = {"-c",
                      "import csv, json\n"
                      "with open('out.csv', newline='') as f:\n"
                      "    rows = list(csv.reader(f, strict=True))\n"
                      "assert all(len(r) == len(rows[0]) for r in rows), 'ragged rows'\n"
                      "for r in rows[1:]:\n"
                      "    print(json.dumps(dict(zip(rows[0], r))))\n"};
  const ProgramResult read = runProgram(python);
  ASSERT_EQ(read.exitStatus, 0) << read.error;
  const ParsedRecords rows = parseJsonLines(read.output);
  ASSERT_EQ(rows.problem, "");
  ASSERT_EQ(rows.records.size(), 4u);  // two levels of the sample, one unnamed level, one missing file
  const auto field = [&](std::size_t row, const char* column) { return std::string((*rows.records[row])[column].GetString()); };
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

TEST_F(ProbeEndToEnd, BadCommandLinesEndWithStatus2AndTheUsageOnTheErrorStream) {
  for (const BadCommandLine& c : std::vector<BadCommandLine>{
           {{}, "PATH is required"},
           {{"--format", "xml", "x.wad"}, "--format"},
           {{"-j", "0", "x.wad"}, "--jobs"},
           {{"-j", "many", "x.wad"}, "--jobs"},
           {{"--bogus", "x.wad"}, "--bogus"},
           {{"x.wad", "--jobs"}, "--jobs"},
       }) {
    const ProgramResult result = runProbe(c.arguments, folder.path());
    EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(c.arguments);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error.rfind("veldrun-probe: ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("Usage: veldrun-probe [OPTIONS] PATH..."), std::string::npos);
  }
}

TEST_F(ProbeEndToEnd, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = runProbe({"--help"}, folder.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.error, "");
  for (const char* option : {"--format", "--lumps", "--recursive", "--jobs", "--progress", "--no-progress", "--version"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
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
  // The meter draws over itself with carriage returns and is erased at the end, so that
  // the messages stay whole lines.
  std::string messages;
  for (std::size_t at = 0; at < metered.error.size();) {
    const std::size_t end = metered.error.find('\n', at);
    std::string line = metered.error.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    const std::size_t lastReturn = line.rfind('\r');
    if (lastReturn != std::string::npos) line = line.substr(lastReturn + 1);
    messages += line;
    at = end == std::string::npos ? metered.error.size() : end + 1;
  }
  EXPECT_EQ(messages, plain.error);
}

}  // namespace
}  // namespace veldrun::test
