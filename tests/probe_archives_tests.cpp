// The built veldrun-probe on archives as they are published: zips made at test time with
// Python's zipfile and Info-ZIP's zip from real WADs (Freedoom, the shared corpus of other
// people's files), read as GZDoom's loader reads them, with the WADs' companion files and the
// releases' text files. Each test names the rule of GZDoom (or our own) that decides it.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The shared corpus of real files by other people, beside the project's folder; absent on
// machines without it, where its tests skip.
fs::path corpusFile(const std::string& relative) {
  return fs::path(VELDRUN_SOURCE_FOLDER) / ".." / "shared" / "corpus" / relative;
}

#define NEED_CORPUS_FILE(path) \
  if (!fs::exists(path)) GTEST_SKIP() << (path) << " is not here (the shared corpus)"

std::vector<std::string> strings(const rapidjson::Value& array) {
  std::vector<std::string> out;
  for (const auto& value : array.GetArray()) out.push_back(value.GetString());
  return out;
}

std::string stringOrNull(const rapidjson::Value& value) { return value.IsNull() ? "(null)" : value.GetString(); }

std::vector<std::string> levelMembers(const rapidjson::Value& record, const char* member) {
  std::vector<std::string> values;
  for (const auto& level : record["levels"].GetArray())
    values.push_back(level.HasMember(member) ? stringOrNull(level[member]) : "(absent)");
  return values;
}

// name -> "title|source" of each level.
std::map<std::string, std::string> titlesOf(const rapidjson::Value& record) {
  std::map<std::string, std::string> titles;
  for (const auto& level : record["levels"].GetArray())
    titles[stringOrNull(level["name"])] = stringOrNull(level["title"]) + "|" + stringOrNull(level["title_source"]);
  return titles;
}

// A release's text in the /idgames template.
std::string templateText(const std::string& title, const std::string& game, const std::string& maps) {
  return "===========================================================================\n"
         "Title                   : " +
         title +
         "\n"
         "Filename                : release.zip\n"
         "Author                  : Somebody Else\n"
         "Description             : A test of the probe,\n"
         "                          on two lines.\n"
         "===========================================================================\n"
         "* Play Information *\n\n"
         "Game                    : " +
         game +
         "\n"
         "Map #                   : " +
         maps +
         "\n"
         "Single Player           : Designed for\n";
}

class ReleaseArchives : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v python3 >/dev/null && command -v zip >/dev/null") != 0) {
      if (runByCi()) FAIL() << "python3 and zip make the archives, and CI installs them";
      GTEST_SKIP() << "python3 and zip make the archives";
    }
  }
  // Runs a shell command in the test's folder.
  void shell(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + folder.path().string() + "' && " + command).c_str()), 0) << command;
  }
  // A zip written by Python's zipfile, deflated: each member's name and the file it holds.
  void pythonZip(const std::string& zipName, const std::vector<std::pair<std::string, fs::path>>& members) {
    std::string script = "import zipfile\nwith zipfile.ZipFile('" + zipName + "', 'w', zipfile.ZIP_DEFLATED) as z:\n";
    for (const auto& [name, source] : members) script += "  z.write(r'''" + source.string() + "''', '" + name + "')\n";
    writeFile(folder / "make.py", script);
    shell("python3 make.py");
  }
  fs::path file(const std::string& name, const std::string& bytes) {
    fs::create_directories((folder / name).parent_path());
    writeFile(folder / name, bytes);
    return folder / name;
  }
  std::vector<std::unique_ptr<rapidjson::Document>> probe(const std::vector<std::string>& arguments,
                                                          int expectedStatus = 0) {
    ProgramRun run;
    run.executable = probeExecutable();
    run.arguments = arguments;
    run.workingFolder = folder.path();
    run.timeoutSeconds = 120;
    const ProgramResult result = runProgram(run);
    EXPECT_EQ(result.exitStatus, expectedStatus) << result.error;
    ParsedRecords parsed = parseJsonLines(result.output);
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(schemaViolations(parsed), "");
    return std::move(parsed.records);
  }
  rapidjson::Document probeOne(const std::string& path, int expectedStatus = 0) {
    auto records = probe({path}, expectedStatus);
    rapidjson::Document document;
    if (records.size() == 1) document.Swap(*records[0]);
    EXPECT_TRUE(document.IsObject()) << path;
    return document;
  }

  TemporaryFolder folder;
};

// A map of one player start and one exit line, as a WAD of its own.
std::string smallMapWad(const std::string& name) { return WadBuilder().level(name, {{1, 7}}).build(); }

// GZDoom's CheckEmbedded: a WAD at the archive's root is loaded whole, after the archive's
// own members; the release's text beside it is its readme, checked against the WAD.
TEST_F(ReleaseArchives, ZipOfARealWadAndItsText) {
  const fs::path wad = corpusFile("abregado+blankwads/e1m1.wad");
  NEED_CORPUS_FILE(wad);
  const fs::path agrees = file("src/agrees.txt", templateText("First", "DOOM", "E1M1"));
  const fs::path disagrees = file("src/disagrees.txt", templateText("First", "Doom II", "E1M1-E1M3"));
  pythonZip("e1m1.zip", {{"e1m1.wad", wad}, {"e1m1.txt", agrees}});
  pythonZip("other.zip", {{"e1m1.wad", wad}, {"E1M1.TXT", disagrees}});
  const auto records = probe({"e1m1.zip", "other.zip"});
  ASSERT_EQ(records.size(), 2u);
  const rapidjson::Value& record = *records[0];
  EXPECT_STREQ(record["type"].GetString(), "PK3");
  EXPECT_EQ(levelMembers(record, "name"), std::vector<std::string>{"E1M1"});
  EXPECT_EQ(levelMembers(record, "archive_entry"), std::vector<std::string>{"e1m1.wad"});
  // The WAD's own MAPINFO titles its map, and counts among the file's lumps of note.
  EXPECT_EQ(titlesOf(record), (std::map<std::string, std::string>{{"E1M1", "First Level|MAPINFO"}}));
  EXPECT_EQ(strings(record["lumps_of_note"]), std::vector<std::string>{"MAPINFO"});
  EXPECT_EQ(strings(record["embedded"]), std::vector<std::string>{"e1m1.wad"});
  EXPECT_EQ(strings(record["companions"]), std::vector<std::string>{"e1m1.txt"});
  EXPECT_STREQ(record["readme"]["source"].GetString(), "e1m1.txt");
  EXPECT_STREQ(record["readme"]["title"].GetString(), "First");
  EXPECT_STREQ(record["readme"]["description"].GetString(), "A test of the probe, on two lines.");
  EXPECT_STREQ(record["iwad"]["guess"].GetString(), "doom");
  EXPECT_STREQ(record["compat"]["level"].GetString(), "boom");  // the map's generalized special
  EXPECT_EQ(strings(record["warnings"]), std::vector<std::string>{});
  // The same WAD with a text that names another game and maps it lacks.
  EXPECT_EQ(strings((*records[1])["warnings"]),
            (std::vector<std::string>{
                "the text file 'E1M1.TXT' says its game is 'Doom II', but the file's maps and lumps say doom",
                "the text file 'E1M1.TXT' names maps E1M2, E1M3 in its Map # line, which the file does not hold"}));
}

// Our own rule for surveys (GZDoom loads no archive inside an archive): a PK3 at the root of
// a release zip is read as that PK3, its maps/ WADs as GZDoom reads them.
TEST_F(ReleaseArchives, ZipOfAPk3AndItsText) {
  const fs::path wad = corpusFile("abregado+blankwads/map01.wad");
  NEED_CORPUS_FILE(wad);
  const fs::path mapinfo = file("src/mapinfo.txt", "map MAP01 \"Wrapped One\"\n");
  pythonZip("mymod.pk3", {{"maps/map01.wad", wad}, {"mapinfo.txt", mapinfo}});
  file("mymod.txt", templateText("My Mod", "DOOM2", "MAP01"));
  shell("zip -q release.zip mymod.pk3 mymod.txt");
  const rapidjson::Document record = probeOne("release.zip");
  EXPECT_EQ(levelMembers(record, "name"), std::vector<std::string>{"MAP01"});
  EXPECT_EQ(levelMembers(record, "archive_entry"), std::vector<std::string>{"mymod.pk3:maps/map01.wad"});
  EXPECT_EQ(titlesOf(record), (std::map<std::string, std::string>{{"MAP01", "Wrapped One|MAPINFO"}}));
  EXPECT_EQ(strings(record["embedded"]), std::vector<std::string>{"mymod.pk3"});
  EXPECT_EQ(strings(record["lumps_of_note"]), std::vector<std::string>{"MAPINFO"});
  EXPECT_STREQ(record["readme"]["source"].GetString(), "mymod.txt");
  EXPECT_STREQ(record["readme"]["game"].GetString(), "DOOM2");
  EXPECT_EQ(strings(record["warnings"]), std::vector<std::string>{});
  // The same PK3 inside a PK3 is not loaded: the ports load no archive inside an archive.
  shell("zip -q outer.pk3 mymod.pk3");
  EXPECT_EQ(strings(probeOne("outer.pk3")["warnings"]),
            std::vector<std::string>{"member 'mymod.pk3' is an archive inside an archive: not loaded"});
}

// GZDoom's CheckEmbedded and its load order (FileSystem::AddFile): the root WADs load after
// the archive's own members, sorted by name, so Freedoom's DEHACKED beats the archive's own
// where both title a map, and every map of every root WAD is a level.
TEST_F(ReleaseArchives, Pk3WithRootWadsWhoseLumpsComeLater) {
  const fs::path freedoom = realWadFolder() / "freedoom2.wad";
  VELDRUN_NEED_REAL_WAD(freedoom);
  file("dehacked.deh", "Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_1 = Archive One\nHUSTR_33 = Archive Bonus\n");
  file("decorate.txt", "actor ArchiveImp : DoomImp 20000 {}\n");
  file("bonus.wad", smallMapWad("MAP33"));
  shell("zip -q -0 mod.pk3 dehacked.deh decorate.txt bonus.wad && zip -q -0 -j mod.pk3 '" + freedoom.string() + "'");
  const auto records = probe({"mod.pk3", freedoom.string()});
  ASSERT_EQ(records.size(), 2u);
  const rapidjson::Value& record = *records[0];
  EXPECT_EQ(strings(record["embedded"]), (std::vector<std::string>{"bonus.wad", "freedoom2.wad"}));
  const std::vector<std::string> names = levelMembers(record, "name");
  ASSERT_EQ(names.size(), 33u);
  EXPECT_EQ(names.front(), "MAP33");
  EXPECT_EQ(names[1], "MAP01");
  EXPECT_EQ(names.back(), "MAP32");
  EXPECT_EQ(levelMembers(record, "archive_entry")[1], "freedoom2.wad");
  const auto titles = titlesOf(record);
  EXPECT_EQ(titles.at("MAP01"), "MAP01: Hydroelectric Plant|DEHACKED");
  EXPECT_EQ(titles.at("MAP33"), "Archive Bonus|DEHACKED");
  const std::vector<std::string> lumps = strings(record["lumps_of_note"]);
  for (const char* lump : {"DEHACKED", "DECORATE", "PLAYPAL", "ENDOOM"})
    EXPECT_NE(std::find(lumps.begin(), lumps.end(), lump), lumps.end()) << lump;
  // Freedoom's namespaces are the archive's: nothing else of it has sprites or flats.
  EXPECT_EQ(record["namespaces"], (*records[1])["namespaces"]);
  EXPECT_STREQ(record["iwad"]["guess"].GetString(), "doom2");
  EXPECT_EQ(strings(record["warnings"]), std::vector<std::string>{});
}

// GZDoom's FindCommonFolder strips the one folder every member shares when a definition lump
// is under it; without one it strips nothing, and then only IsFileInFolder's folder named as
// the archive embeds a WAD.
TEST_F(ReleaseArchives, Pk3WhoseMembersShareOneTopFolder) {
  const fs::path wad = corpusFile("abregado+blankwads/map01.wad");
  NEED_CORPUS_FILE(wad);
  const fs::path mapinfo = file("src/mapinfo.txt", "map MAP01 \"Inside\"\n");
  const fs::path notes = file("src/notes.txt", "just notes\n");
  pythonZip("shared.pk3", {{"MyMod/mapinfo.txt", mapinfo}, {"MyMod/maps/MAP01.wad", wad}});
  pythonZip("loose.pk3", {{"stuff/notes.txt", notes}, {"stuff/x.wad", wad}});
  pythonZip("stuff.pk3", {{"stuff/notes.txt", notes}, {"stuff/x.wad", wad}});
  const auto records = probe({"shared.pk3", "loose.pk3", "stuff.pk3"});
  ASSERT_EQ(records.size(), 3u);
  const rapidjson::Value& shared = *records[0];
  EXPECT_EQ(titlesOf(shared), (std::map<std::string, std::string>{{"MAP01", "Inside|MAPINFO"}}));
  EXPECT_EQ(levelMembers(shared, "archive_entry"), std::vector<std::string>{"MyMod/maps/MAP01.wad"});
  EXPECT_EQ(strings(shared["lumps_of_note"]), std::vector<std::string>{"MAPINFO"});
  EXPECT_EQ((*records[1])["levels"].Size(), 0u);
  EXPECT_EQ(strings((*records[1])["warnings"]),
            std::vector<std::string>{"member 'stuff/x.wad' is in a subfolder: not loaded"});
  EXPECT_EQ(levelMembers(*records[2], "archive_entry"), std::vector<std::string>{"stuff/x.wad"});
  EXPECT_EQ(strings((*records[2])["embedded"]), std::vector<std::string>{"stuff/x.wad"});
}

// Our own rule: one archive inside a release zip is read, nothing deeper.
TEST_F(ReleaseArchives, ZipInAZipInAZipStopsAtTheSecond) {
  const fs::path e1m1 = corpusFile("abregado+blankwads/e1m1.wad");
  const fs::path e1m2 = corpusFile("abregado+blankwads/e1m2.wad");
  NEED_CORPUS_FILE(e1m1);
  pythonZip("inner.zip", {{"e1m2.wad", e1m2}});
  pythonZip("mid.zip", {{"e1m1.wad", e1m1}, {"inner.zip", folder / "inner.zip"}});
  shell("zip -q outer.zip mid.zip");
  const rapidjson::Document record = probeOne("outer.zip");
  EXPECT_EQ(levelMembers(record, "name"), std::vector<std::string>{"E1M1"});
  EXPECT_EQ(levelMembers(record, "archive_entry"), std::vector<std::string>{"mid.zip:e1m1.wad"});
  EXPECT_EQ(strings(record["embedded"]), (std::vector<std::string>{"mid.zip", "mid.zip:e1m1.wad"}));
  EXPECT_EQ(strings(record["warnings"]),
            std::vector<std::string>{
                "member 'mid.zip:inner.zip' is an archive in an archive in a zip: nothing that deep is read"});
}

// As the ports load "-file STEM.wad -deh STEM.deh": the patch after the WAD's own lumps, so
// its [STRINGS] title the maps; beside a WAD on disk or beside a WAD member in its folder.
TEST_F(ReleaseArchives, WadWithADehBesideItWhoseStringsSetTitles) {
  const fs::path wad = corpusFile("abregado+blankwads/map01.wad");
  NEED_CORPUS_FILE(wad);
  fs::create_directories(folder / "pk");
  fs::copy_file(wad, folder / "pk/map01.wad");
  const fs::path patch = file("pk/MAP01.DEH", "Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_1 = Beside\n");
  file("pk/map01.txt", templateText("Blank", "DOOM2", "MAP01"));
  file("pk/notes.deh", "[STRINGS]\nHUSTR_1 = Not its companion\n");
  // Both patches beside a WAD: the .deh, then the .bex, which wins where both set a string.
  fs::copy_file(wad, folder / "pk/other.wad");
  file("pk/other.deh", "[STRINGS]\nHUSTR_1 = From the DEH\n");
  file("pk/Other.Bex", "[STRINGS]\nHUSTR_1 = From the BEX\n");
  pythonZip("packed.zip", {{"maps1/map01.wad", wad}, {"maps1/map01.deh", patch}});
  const auto records = probe({"-r", "pk", "packed.zip"});
  ASSERT_EQ(records.size(), 3u);  // the companions are no records of their own
  const rapidjson::Value& beside = *records[0];
  EXPECT_EQ(titlesOf(beside), (std::map<std::string, std::string>{{"MAP01", "Beside|DEHACKED"}}));
  EXPECT_EQ(strings(beside["companions"]), (std::vector<std::string>{"pk/MAP01.DEH", "pk/map01.txt"}));
  EXPECT_EQ(strings(beside["lumps_of_note"]), std::vector<std::string>{"DEHACKED"});
  EXPECT_STREQ(beside["readme"]["source"].GetString(), "pk/map01.txt");
  const rapidjson::Value& both = *records[1];
  EXPECT_EQ(titlesOf(both), (std::map<std::string, std::string>{{"MAP01", "From the BEX|DEHACKED"}}));
  EXPECT_EQ(strings(both["companions"]), (std::vector<std::string>{"pk/other.deh", "pk/Other.Bex"}));
  EXPECT_TRUE(both["readme"].IsNull());
  // In an archive, a WAD in a folder not named as the archive is loaded by no port, nor its
  // patch; in the folder that is (IsFileInFolder), both are.
  EXPECT_EQ((*records[2])["levels"].Size(), 0u);
  EXPECT_EQ((*records[2])["companions"].Size(), 0u);
  pythonZip("maps1.zip", {{"maps1/map01.wad", wad}, {"maps1/map01.deh", patch}});
  const rapidjson::Document inFolder = probeOne("maps1.zip");
  EXPECT_EQ(titlesOf(inFolder), (std::map<std::string, std::string>{{"MAP01", "Beside|DEHACKED"}}));
  EXPECT_EQ(strings(inFolder["companions"]), std::vector<std::string>{"maps1/map01.deh"});
}

// The corpus's release zip as it is: an MBF21 weapon WAD at the root with notes beside it.
// Read through the archive, the WAD gives what it gives on its own.
TEST_F(ReleaseArchives, TheCorpusExampleZipReadsAsTheWadInside) {
  const fs::path zip = corpusFile("Tsumekiri+Doom-MBF21-Shot-Based-Reloading-Weapon-Generator/example.zip");
  NEED_CORPUS_FILE(zip);
  shell("python3 -c \"import zipfile; zipfile.ZipFile(r'''" + zip.string() + "''').extract('UAC Rifle.wad')\"");
  const auto records = probe({zip.string(), "UAC Rifle.wad"});
  ASSERT_EQ(records.size(), 2u);
  const rapidjson::Value& archived = *records[0];
  const rapidjson::Value& alone = *records[1];
  EXPECT_EQ(strings(archived["embedded"]), std::vector<std::string>{"UAC Rifle.wad"});
  EXPECT_STREQ(archived["compat"]["level"].GetString(), "mbf21");
  for (const char* member : {"levels", "namespaces", "lumps_of_note", "iwad", "compat"})
    EXPECT_EQ(archived[member], alone[member]) << member;
  EXPECT_TRUE(archived["readme"].IsNull());  // its notes are no /idgames template
}

// 7z archives (GZDoom's .pk7) and zips split over several files are recognised and not read;
// the folder walk takes .pke and .zip beside .wad, .pk3 and .ipk3.
TEST_F(ReleaseArchives, SevenZipAndSplitZipAreUnsupportedAndTheWalkTakesZipAndPke) {
  file("walk/mod.pk7", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + std::string(64, '\0'));
  file("walk/a.wad", smallMapWad("MAP01"));
  file("walk/notes.txt", "not probed");
  shell(
      "python3 -c \"import os; open('noise', 'wb').write(os.urandom(200000))\" && "
      "zip -q -0 -s 64k split.zip noise && cd walk && zip -q b.ZIP a.wad && zip -q c.pke a.wad");
  const auto split = probe({"split.zip", "walk/mod.pk7"}, 1);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_STREQ((*split[0])["error"]["kind"].GetString(), "unsupported-archive");
  EXPECT_STREQ((*split[1])["error"]["kind"].GetString(), "unsupported-archive");
  EXPECT_TRUE((*split[1])["type"].IsNull());
  EXPECT_NE(std::string((*split[1])["error"]["message"].GetString()).find("7z archives are not read"),
            std::string::npos);
  std::vector<std::string> paths;
  for (const auto& record : probe({"walk"})) paths.push_back((*record)["path"].GetString());
  EXPECT_EQ(paths, (std::vector<std::string>{"walk/a.wad", "walk/b.ZIP", "walk/c.pke"}));
}

// Release zips built byte by byte whose wrapped archives are broken or too large: each is a
// warning naming the member, and the zip's other archive is still read.
TEST_F(ReleaseArchives, BrokenOrOversizedWrappedArchivesAreWarningsAndTheRestIsRead) {
  const std::string good = ZipBuilder().stored("maps/MAP01.wad", smallMapWad("MAP01")).build();
  const auto lying = [](const std::string& name, std::uint64_t size) {
    return ZipEntry{name, "PK", 0, 0, crc32Of("PK"), size, size, {}, false};
  };
  const std::string zeros(8u << 20, '\0');
  ZipEntry bomb{"bomb.pk3", rawDeflate(zeros), 8, 0, crc32Of(zeros), 0, zeros.size(), {}, false};
  bomb.compressedSize = bomb.data.size();
  struct Case {
    const char* what;
    std::string zip;
    std::vector<std::string> warningParts;
  };
  const std::vector<Case> cases = {
      {"not_a_zip",
       ZipBuilder().stored("bad.pk3", "not a zip at all").stored("good.pk3", good).build(),
       {"member 'bad.pk3' is not a zip archive that can be read"}},
      {"zip_bomb", ZipBuilder().add(bomb).stored("good.pk3", good).build(), {"member 'bomb.pk3': it claims"}},
      // 64 MiB declared twice fill the budget of 128 MiB: the third is not read, good as it is.
      {"over_the_budget",
       ZipBuilder().add(lying("a.pk3", 64u << 20)).add(lying("b.pk3", 64u << 20)).stored("c.pk3", good).build(),
       {"member 'a.pk3'", "member 'b.pk3'", "member 'c.pk3' is not read: with it the archives read from this zip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file(std::string(c.what) + ".zip", c.zip);
    const rapidjson::Document record = probeOne(std::string(c.what) + ".zip");
    const std::vector<std::string> warnings = strings(record["warnings"]);
    ASSERT_EQ(warnings.size(), c.warningParts.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_NE(warnings[i].find(c.warningParts[i]), std::string::npos) << warnings[i];
    const bool readsGood = std::string(c.what) != "over_the_budget";
    EXPECT_EQ(levelMembers(record, "name"), readsGood ? std::vector<std::string>{"MAP01"} : std::vector<std::string>{});
  }
}

// An embedded WAD is loaded whole, as GZDoom loads it: a Hexen map's BEHAVIOR finds the ACS
// library it loads between the WAD's own A_START and A_END.
TEST_F(ReleaseArchives, AnEmbeddedWadsMapsLoadTheWadsOwnAcsLibraries) {
  const auto word = [](std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  // The map's BEHAVIOR only loads EXITLIB (its LOAD chunk); the library calls Exit_Normal.
  const std::string behavior = "ACSE" + word(12) + word(0) + "LOAD" + word(8) + std::string("EXITLIB\0", 8);
  const std::string library = "ACSE" + word(16) + word(4) + word(243);
  const std::string wad = WadBuilder()
                              .lump("MAP01")
                              .lump("THINGS", hexenThingsLump({{1, 7 | 256}}))
                              .lump("LINEDEFS", hexenLinedefsLump({{0, 1, 0, 80}}))
                              .lump("BEHAVIOR", behavior)
                              .lump("A_START")
                              .lump("EXITLIB", library)
                              .lump("A_END")
                              .build();
  file("hexen.pk3", ZipBuilder().deflated("hexmaps.wad", wad).build());
  const rapidjson::Document record = probeOne("hexen.pk3");
  ASSERT_EQ(record["levels"].Size(), 1u);
  EXPECT_EQ(strings(record["levels"][0]["exit_evidence"]), std::vector<std::string>{"script special 243"});
}

}  // namespace
}  // namespace veldrun::test
