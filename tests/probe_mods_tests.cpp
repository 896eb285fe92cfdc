// The built veldrun-probe on whole mods: map titles by their sources and precedence, the
// whole-mod members (namespaces, lumps of note, IWAD, compat), PK3 archives written by real
// zip writers and hostile ones built byte by byte, and Debian's Freedoom WADs. Every record
// is checked against the record schema.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/OptionalTools.h"
#include "support/RecordSchema.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"
#include "support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace veldrun::test {
namespace {

// Runs the built probe with the folder as its working directory, so relative file names in the
// arguments resolve there and the path members of the records stay short, as in "pk/b.IPK3". It
// checks nothing itself: each caller compares the exit status with the one it expects and parses
// the output.
ProgramResult runProbe(const std::vector<std::string>& arguments, const fs::path& folder) {
  ProgramRun run;
  run.executable = probeExecutable();
  run.arguments = arguments;
  run.workingFolder = folder;
  run.timeoutSeconds = 120;
  return runProgram(run);
}

// A map of one player start and one exit line (special 11) between two vertices: a map to
// every level finder, and one without a warning of its own.
WadBuilder& addMap(WadBuilder& wad, const std::string& name) {
  // Seven 16-bit fields make one linedef of 14 bytes: start vertex 0, end vertex 1, flags 0,
  // special 11, tag 0, and 0xFFFF twice for no sidedef on either side. A field added or dropped
  // would shift every later one.
  const std::string exitLine =
      little16(0) + little16(1) + little16(0) + little16(11) + little16(0) + little16(0xFFFF) + little16(0xFFFF);
  // The order is that of a DOOM map: the name lump first, then its data lumps. Thing type 1 with
  // flags 7 is player 1's start at every skill; eight zero bytes are two vertices at the origin,
  // 26 are one sector. There is no NODES lump, which the archive test below sees as a level
  // warning. The caller's builder is returned, so lumps chained after the call follow the map.
  return wad.lump(name)
      .lump("THINGS", thingsLump({{1, 7}}))
      .lump("LINEDEFS", exitLine)
      .lump("SIDEDEFS")
      .lump("VERTEXES", std::string(8, '\0'))
      .lump("SECTORS", std::string(26, '\0'));
}

// The bytes of a WAD that holds one map and nothing else. They serve both as a loose file and as a
// member of an archive, where the name given here can differ from the member's own.
std::string mapWad(const std::string& name) {
  WadBuilder wad;
  return addMap(wad, name).build();
}

// Probes the files (name and bytes, written to the test's folder) in one run; the records
// follow the schema, and the exit status is the one expected.
class ModRecords : public testing::Test {
 protected:
  // Writes the files, runs the probe once and hands over one parsed record per file. The checks
  // are EXPECT and not ASSERT because an ASSERT can stand only in a function that returns void. A
  // failed run therefore still returns, possibly with fewer records than files, so callers check
  // the count before they index.
  std::vector<std::unique_ptr<rapidjson::Document>> probe(const std::vector<std::pair<std::string, std::string>>& files,
                                                          int expectedStatus = 0,
                                                          std::vector<std::string> options = {}) {
    for (const auto& [name, bytes] : files) {
      // A name may hold folders, so its parent is made first.
      fs::create_directories((folder / name).parent_path());
      writeFile(folder / name, bytes);
      // The names go behind the options the caller gave, in the order of the files, so the command
      // line reads options first and then the files.
      options.push_back(name);
    }
    const ProgramResult result = runProbe(options, folder.path());
    EXPECT_EQ(result.exitStatus, expectedStatus) << result.error;
    ParsedRecords parsed = parseJsonLines(result.output);
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(schemaViolations(parsed), "");
    EXPECT_EQ(parsed.records.size(), files.size());
    // The records are unique_ptrs and cannot be copied, and a return does not move a member of a
    // local by itself; the explicit move is needed to compile.
    return std::move(parsed.records);
  }
  // One WAD per text, each of the map and a lump of that text, probed in one run.
  std::vector<std::unique_ptr<rapidjson::Document>> probeLumpTexts(const std::string& map, const std::string& lump,
                                                                   const std::vector<std::string>& texts) {
    // The files are named after the lump and the index of the text, GAMEINFO0.wad, GAMEINFO1.wad
    // and so on, so no two texts share a file and the caller can pair record i with text i. Each
    // file gets a builder of its own, or the lumps of one would run on into the next.
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      WadBuilder wad;
      files.push_back({lump + std::to_string(i) + ".wad", addMap(wad, map).lump(lump, texts[i]).build()});
    }
    return probe(files);
  }
  // The one-file form of probe. Swap takes over the parsed values together with the allocator that
  // owns them, so the returned document stays valid after the vector of records is gone. When no
  // record came, the document stays null; probe has already reported the failed count by then.
  rapidjson::Document probeOne(const std::string& name, const std::string& bytes, int expectedStatus = 0) {
    auto records = probe({{name, bytes}}, expectedStatus);
    rapidjson::Document document;
    if (!records.empty()) document.Swap(*records[0]);
    return document;
  }

  // GoogleTest makes a new fixture object for each test, so each test, and each case of a
  // parameterized one, has a folder of its own.
  TemporaryFolder folder;
};

// Copies a JSON array of strings into a vector, so that it can be compared whole and in order. The
// value must be an array and hold strings only; a null element would break GetString's
// precondition.
std::vector<std::string> strings(const rapidjson::Value& array) {
  std::vector<std::string> out;
  for (const auto& value : array.GetArray()) out.push_back(value.GetString());
  return out;
}

// Turns a JSON null into the text "(null)", so that nullable members can be compared as plain
// strings, and a missing title shows up in a failure message as such. It takes only a string or a
// null.
std::string stringOrNull(const rapidjson::Value& value) { return value.IsNull() ? "(null)" : value.GetString(); }

// name -> "title|source" of each level.
std::map<std::string, std::string> titlesOf(const rapidjson::Value& record) {
  // Comparing the whole map checks more than the titles: a level too many or too few also makes it
  // differ. Two levels of one name would fall together into one key, with the later one kept.
  std::map<std::string, std::string> titles;
  for (const auto& level : record["levels"].GetArray())
    titles[stringOrNull(level["name"])] = stringOrNull(level["title"]) + "|" + stringOrNull(level["title_source"]);
  return titles;
}

// sprites, flats, patches, textures, hires: the members in the record's order.
std::vector<std::uint64_t> namespaceCounts(const rapidjson::Value& record) {
  // RapidJSON keeps members in the order they were parsed, so the vector pins the order as well as
  // the numbers. {2, 1, 3, 0, 1} reads as two sprites, one flat, three patches, no textures and
  // one hires.
  std::vector<std::uint64_t> counts;
  for (const auto& member : record["namespaces"].GetObject()) counts.push_back(member.value.GetUint64());
  return counts;
}

// For lists that may hold more than the test cares about, as those of real WADs do; the built
// fixtures compare the whole list instead.
bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// --- Titles ---

const std::string umapinfo =
    "// the maps of the test\n"
    "map MAP01\n{\n  LevelName = \"The \\\"Quoted\\\" Hall \\\\ of // Slashes\" /* not a comment end */\n"
    "  /* levelname = \"a commented-out title\" */\n  author = \"someone\"\n}\n";
// Two shapes of block after a map header, one on the header's line and one on lines of its own.
// MAP02 is also named in the MAPINFO and DEHACKED fixtures, so the table can show which of them
// gives way.
const std::string zmapinfo = "map MAP01 \"Zmapinfo One\" { next = \"MAP02\" }\nmap MAP02 \"Zmapinfo Two\"\n{\n}\n";
// Holds what can trip a reader of headers: a defaultmap block before the first map, a map name in
// small letters, a property line without braces, a lookup in place of a title, and a cluster block
// after the last map.
const std::string mapinfo =
    "defaultmap\n{\n  sky1 = \"SKY1\"\n}\n"
    "map map01 \"Mapinfo One\"\nsky1 SKY1 0\n"
    "map MAP02 lookup \"HUSTR_2\"\n"
    "map MAP03 \"Mapinfo Three\"\n"
    "cluster 5\n{\n}\n";
const std::string dehacked =
    "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n\n"
    "[STRINGS]\nHUSTR_1 = Dehacked One\nHUSTR_2 = Dehacked Two\nHUSTR_3 = Dehacked \\\n  Three\n"
    "HUSTR_04 = Not MAP04\nHUSTR_E1M1 = Dehacked Episode\n";

// A WAD of MAP01 to MAP04 and E1M1 whose title lumps all come after the maps.
std::string titledWad(const std::vector<std::pair<std::string, std::string>>& titleLumps) {
  // The maps go in first and the title lumps after them in the order given, with repeated names
  // kept. That order is what the later_lump_wins case depends on, and a reader that took titles
  // only from lumps before a map would find none.
  WadBuilder wad;
  for (const char* name : {"MAP01", "MAP02", "MAP03", "MAP04", "E1M1"}) addMap(wad, name);
  for (const auto& [name, text] : titleLumps) wad.lump(name, text);
  return wad.build();
}

// One row of the title table. The titles must list all five levels of titledWad, those without a
// title too, since the test compares the whole map.
struct TitleCase {
  // Also the name of the test case, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char* what;
  std::vector<std::pair<std::string, std::string>> lumps;
  std::map<std::string, std::string> titles;
};

// GoogleTest finds this by argument lookup and prints the short name with a failure; without it
// the struct would be shown as raw bytes.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }

// The fixture brings testing::Test through ModRecords, so the parameter comes from
// WithParamInterface. TestWithParam would add a second testing::Test base.
class TitleSources : public ModRecords, public testing::WithParamInterface<TitleCase> {};

// Probes one WAD per row and compares the titles of all its levels, then the warnings: exactly one
// if the row has a DEHACKED lump, and none otherwise. A new fixture text that draws a warning of
// its own has to be allowed for here.
TEST_P(TitleSources, GiveEachLevelItsTitleByPrecedence) {
  const rapidjson::Document record = probeOne("titles.wad", titledWad(GetParam().lumps));
  EXPECT_EQ(titlesOf(record), GetParam().titles);
  // The one thing of the fixtures a parser skips: DEHACKED's HUSTR_04, on its line 10.
  bool dehacked = false;
  // The rows hold at most one DEHACKED lump, so a flag is enough; the count of warnings below
  // rests on it.
  for (const auto& lump : GetParam().lumps) dehacked = dehacked || lump.first == "DEHACKED";
  const auto warnings = strings(record["warnings"]);
  // An ASSERT, because the lines below read warnings[0], which must exist.
  ASSERT_EQ(warnings.size(), dehacked ? 1u : 0u);
  if (dehacked) {
    EXPECT_TRUE(warnings[0].starts_with("DEHACKED line 10: ")) << warnings[0];
    EXPECT_NE(warnings[0].find("HUSTR_04"), std::string::npos) << warnings[0];
  }
}

// What titlesOf gives for a level whose title and title source are both null.
const std::string none = "(null)|(null)";

// Together the rows fix the order UMAPINFO, ZMAPINFO, MAPINFO, DEHACKED, decided per map and not
// per file. In all_four, MAP01 is titled by each of them and takes UMAPINFO's title. MAP02 is
// missing from UMAPINFO and takes ZMAPINFO's. MAP03 is in MAPINFO and DEHACKED and takes
// MAPINFO's. E1M1 is left to DEHACKED, and MAP04 gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleSources,
    testing::Values(
        TitleCase{"none", {}, {{"MAP01", none}, {"MAP02", none}, {"MAP03", none}, {"MAP04", none}, {"E1M1", none}}},
        TitleCase{"umapinfo_comments_and_escapes",
                  {{"UMAPINFO", umapinfo}},
                  {{"MAP01", "The \"Quoted\" Hall \\ of // Slashes|UMAPINFO"},
                   {"MAP02", none},
                   {"MAP03", none},
                   {"MAP04", none},
                   {"E1M1", none}}},
        TitleCase{"zmapinfo",
                  {{"ZMAPINFO", zmapinfo}},
                  {{"MAP01", "Zmapinfo One|ZMAPINFO"},
                   {"MAP02", "Zmapinfo Two|ZMAPINFO"},
                   {"MAP03", none},
                   {"MAP04", none},
                   {"E1M1", none}}},
        // defaultmap and cluster are no maps; MAP02's lookup title is no title.
        TitleCase{"mapinfo_defaultmap_and_lookup",
                  {{"MAPINFO", mapinfo}},
                  {{"MAP01", "Mapinfo One|MAPINFO"},
                   {"MAP02", none},
                   {"MAP03", "Mapinfo Three|MAPINFO"},
                   {"MAP04", none},
                   {"E1M1", none}}},
        // HUSTR_04 has a leading zero, so it titles no map.
        TitleCase{"dehacked_bex_strings",
                  {{"DEHACKED", dehacked}},
                  {{"MAP01", "Dehacked One|DEHACKED"},
                   {"MAP02", "Dehacked Two|DEHACKED"},
                   {"MAP03", "Dehacked Three|DEHACKED"},
                   {"MAP04", none},
                   {"E1M1", "Dehacked Episode|DEHACKED"}}},
        // The lookup passes MAP02 on to DEHACKED; lump order in the file does not matter.
        TitleCase{"mapinfo_lookup_falls_to_dehacked",
                  {{"DEHACKED", dehacked}, {"MAPINFO", mapinfo}},
                  {{"MAP01", "Mapinfo One|MAPINFO"},
                   {"MAP02", "Dehacked Two|DEHACKED"},
                   {"MAP03", "Mapinfo Three|MAPINFO"},
                   {"MAP04", none},
                   {"E1M1", "Dehacked Episode|DEHACKED"}}},
        TitleCase{"all_four",
                  {{"DEHACKED", dehacked}, {"MAPINFO", mapinfo}, {"ZMAPINFO", zmapinfo}, {"UMAPINFO", umapinfo}},
                  {{"MAP01", "The \"Quoted\" Hall \\ of // Slashes|UMAPINFO"},
                   {"MAP02", "Zmapinfo Two|ZMAPINFO"},
                   {"MAP03", "Mapinfo Three|MAPINFO"},
                   {"MAP04", none},
                   {"E1M1", "Dehacked Episode|DEHACKED"}}},
        // Of two lumps of one name, the later one's entries win.
        TitleCase{"later_lump_wins",
                  {{"ZMAPINFO", zmapinfo}, {"ZMAPINFO", "map MAP02 \"Second Lump\"\n"}},
                  {{"MAP01", "Zmapinfo One|ZMAPINFO"},
                   {"MAP02", "Second Lump|ZMAPINFO"},
                   {"MAP03", none},
                   {"MAP04", none},
                   {"E1M1", none}}}),
    [](const auto& info) { return std::string(info.param.what); });

// A Hexen-format map in a PK3 whose script loads a library from acs/, which calls Exit_Secret.
TEST_F(ModRecords, APk3MapsScriptLibrariesAreTheArchivesAcsMembers) {
  // Writes a 32-bit number as four bytes, lowest first: 244 becomes F4 00 00 00.
  const auto word = [](std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  // The word after "ACSE" is the position of the first chunk: 12, past the four letters and two
  // words. There the LOAD chunk begins, with its length 7 and the seven letters of the library's
  // name. A change to the header's size must change the 12 with it.
  const std::string behavior = "ACSE" + word(12) + word(0) + "LOAD" + word(7) + std::string("EXITLIB", 7);
  // The map's own line has special 80, which is no exit by itself: the second probe below, with
  // the same map and no library, must find none. The Hexen lumps and BEHAVIOR belong together, as
  // the line and thing records of that format differ in size from DOOM's.
  const std::string map = WadBuilder()
                              .lump("MAP01")
                              .lump("THINGS", hexenThingsLump({{1, 7 | 256}}))
                              .lump("LINEDEFS", hexenLinedefsLump({{0, 1, 0, 80}}))
                              .lump("BEHAVIOR", behavior)
                              .build();
  // The position after "ACSE" is 16, the full length of this library, so no chunk follows its
  // code. The two words before that end, 4 and 244, are what the expected evidence "script special
  // 244" is read from.
  const std::string library = "ACSE" + word(16) + word(4) + word(244);
  // The same map is probed with and without acs/exitlib.o. The name in the script is in capitals
  // and without a suffix, so the match must ignore both letter case and the .o. Only the pair of
  // results shows that the exit comes from the library and not from the map.
  const rapidjson::Document withLibrary =
      probeOne("mod.pk3", ZipBuilder().stored("maps/MAP01.wad", map).stored("acs/exitlib.o", library).build());
  const auto& level = withLibrary["levels"][0];
  EXPECT_TRUE(level["exit"].GetBool());
  EXPECT_EQ(strings(level["exit_evidence"]), std::vector<std::string>{"script special 244"});
  const rapidjson::Document without = probeOne("bare.pk3", ZipBuilder().stored("maps/MAP01.wad", map).build());
  EXPECT_FALSE(without["levels"][0]["exit"].GetBool());
}

// Titles that lookups, includes and vanilla Text blocks give, with the warnings they leave.
TEST_F(ModRecords, TitlesThroughLookupsIncludesAndTextBlocks) {
  // Unlike the title table above, each case here lists its warnings in full and in order, so a
  // warning too many fails it.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> lumps;
    std::map<std::string, std::string> titles;
    std::vector<std::string> warnings;
  };
  // As chex.deh retitles E1M1; a Text block for MAP01's name, then a later [STRINGS] line
  // for MAP01, which wins; a Text block of a sprite name, which titles nothing.
  const std::string chex =
      "Patch File for DeHackEd v3.0\n# Created with WhackEd4\n\nDoom version = 19\nPatch format = 6\n\n"
      "Text 12 18\nE1M1: HangarE1M1: Landing Zone\n\nText 17 20\r\nlevel 1: entryway"
      "level 1: the big one\n\nText 4 4\nTROOCHEX\n\n[STRINGS]\nHUSTR_1 = The Later One\n";
  // Neighbouring literals are joined, so MAP02NAME is "Two " and "Joined" in one. COZYCOVE stands
  // twice, in [enu default] and later in [default], and MAP03NAME in [enu] and then in [default];
  // the two pairs have opposite winners, "Cozy Cove" from the later section and "Enu Three" from
  // the earlier.
  const std::string language =
      "// the strings of the maps\n[enu default]\nCOZYCOVE = \"Cozy Cave\";\nMAP02NAME = \"Two \"\n  \"Joined\";\n"
      "[enu]\nMAP03NAME = \"Enu Three\"; /* over [default] */\nENTRYWAY = \"Language Entryway\";\n"
      "[default]\nMAP03NAME = \"Default Three\";\nCOZYCOVE = \"Cozy Cove\";\n[fr]\nMAP04NAME = \"Quatre\";\n";
  // MAP03 asks for its key in small letters though LANGUAGE has it in capitals, so keys match in
  // any case. MAP04's key exists only under [fr], and the level must stay without a title.
  const std::string lookups =
      "map MAP01 lookup \"COZYCOVE\" { }\nmap MAP02 lookup \"MAP02NAME\"\nmap MAP03 lookup \"map03name\"\n"
      "map MAP04 lookup \"MAP04NAME\"\nmap E1M1 lookup \"ENTRYWAY\"\n";
  // A Text header in the first case gives the lengths of the old and the new text, which follow it
  // with nothing between them. "Text 12 18" is "E1M1: Hangar", 12 characters, and "E1M1: Landing
  // Zone", 18; "Text 17 20" splits the second pair in the same way, after a header that ends in CR
  // LF. Editing one of the names means counting again. In the include cases the source stays the
  // lump that began the chain, MAPINFO or ZMAPINFO, whichever lump held the title.
  const std::vector<Case> cases = {
      {"dehacked_text_blocks",
       {{"DEHACKED", chex}},
       {{"MAP01", "The Later One|DEHACKED"},
        {"MAP02", none},
        {"MAP03", none},
        {"MAP04", none},
        {"E1M1", "E1M1: Landing Zone|DEHACKED"}},
       {}},
      // [enu default] fills [default] only, so the later [default] string replaces it;
      // [enu] comes before [default]; French is no lookup's.
      {"language_sections",
       {{"ZMAPINFO", lookups}, {"LANGUAGE", language}},
       {{"MAP01", "Cozy Cove|LANGUAGE"},
        {"MAP02", "Two Joined|LANGUAGE"},
        {"MAP03", "Enu Three|LANGUAGE"},
        {"MAP04", none},
        {"E1M1", "Language Entryway|LANGUAGE"}},
       {}},
      {"dehacked_strings_win_the_lookup",
       {{"ZMAPINFO", lookups}, {"LANGUAGE", language}, {"DEHACKED", "[STRINGS]\nENTRYWAY = Hydroelectric Plant\n"}},
       {{"MAP01", "Cozy Cove|LANGUAGE"},
        {"MAP02", "Two Joined|LANGUAGE"},
        {"MAP03", "Enu Three|LANGUAGE"},
        {"MAP04", none},
        {"E1M1", "Hydroelectric Plant|DEHACKED"}},
       {}},
      // Each include is read where it stands: MAP02's later header wins over the included one.
      {"include_chain",
       {{"MAPINF2", "map MAP01 \"One Inside\"\nmap MAP02 \"Two Inside\"\ninclude mapinf3\n"},
        {"MAPINFO", "include \"MAPINF2\"\nmap MAP02 \"Two After\"\ninclude MISSING\n"},
        {"MAPINF3", "map MAP03 \"Three Deep\"\nmap\n"}},
       {{"MAP01", "One Inside|MAPINFO"},
        {"MAP02", "Two After|MAPINFO"},
        {"MAP03", "Three Deep|MAPINFO"},
        {"MAP04", none},
        {"E1M1", none}},
       {"MAPINFO include 'mapinf3' line 2: map header without a map name",
        "MAPINFO line 3: include 'MISSING' names no lump; skipped"}},
      {"include_loop",
       {{"ZMAPINFO", "include LOOPINFO\n"}, {"LOOPINFO", "map MAP04 \"Four\"\ninclude LOOPINFO\n"}},
       {{"MAP01", none}, {"MAP02", none}, {"MAP03", none}, {"MAP04", "Four|ZMAPINFO"}, {"E1M1", none}},
       {"ZMAPINFO include 'LOOPINFO' line 2: include 'LOOPINFO' is more than 8 deep; not followed"}},
  };
  for (const Case& c : cases) {
    // Names the case in each failure of this round, as one test runs them all.
    SCOPED_TRACE(c.what);
    const rapidjson::Document record = probeOne("titles.wad", titledWad(c.lumps));
    EXPECT_EQ(titlesOf(record), c.titles);
    EXPECT_EQ(strings(record["warnings"]), c.warnings);
  }
}

// In a PK3 an include names a member by its path, in any letter case, or a root member by
// its lump name; LANGUAGE is a root member too.
TEST_F(ModRecords, Pk3IncludesAndLanguageMembersGiveTitles) {
  const std::string map = mapWad("MAP01");
  // The first include is spelled "MapInfo/Episode.TXT" and must find mapinfo/episode.txt; the
  // second gives only MOREINFO and must find moreinfo.txt; the third names no member. MAP01's
  // title needs two steps, the included lookup and then the string in Language.enu. MAP03 is named
  // nowhere and shows that maps without a title stay in the record.
  const std::string archive =
      ZipBuilder()
          .stored("maps/MAP01.wad", map)
          .stored("maps/MAP02.wad", mapWad("MAP02"))
          .stored("maps/MAP03.wad", mapWad("MAP03"))
          .deflated("zmapinfo.txt", "include \"MapInfo/Episode.TXT\"\ninclude MOREINFO\ninclude \"mapinfo/gone.txt\"\n")
          .stored("mapinfo/episode.txt", "map MAP01 lookup \"PK3_ONE\"\n")
          .stored("moreinfo.txt", "map MAP02 \"Two By Lump Name\"\n")
          .stored("Language.enu", "[enu default]\nPK3_ONE = \"One From Language\";\n")
          .build();
  // MAP02's title counts as ZMAPINFO's although moreinfo.txt holds it, and MAP01's as LANGUAGE's,
  // where the lookup ended. The unresolved include is a warning with its line in zmapinfo.txt, and
  // the exit status stays 0.
  const rapidjson::Document record = probeOne("included.pk3", archive);
  EXPECT_EQ(titlesOf(record),
            (std::map<std::string, std::string>{
                {"MAP01", "One From Language|LANGUAGE"}, {"MAP02", "Two By Lump Name|ZMAPINFO"}, {"MAP03", none}}));
  EXPECT_EQ(strings(record["warnings"]),
            std::vector<std::string>{"ZMAPINFO line 3: include 'mapinfo/gone.txt' names no lump; skipped"});
}

TEST_F(ModRecords, TitleParserWarningsGoToTheFileAndTheRestIsRead) {
  const rapidjson::Document record =
      probeOne("odd.wad", titledWad({{"UMAPINFO", "map MAP01 { levelname = \"Fine\" }\n}}} stray\n"}}));
  EXPECT_EQ(titlesOf(record)["MAP01"], "Fine|UMAPINFO");
  const auto warnings = strings(record["warnings"]);
  ASSERT_FALSE(warnings.empty());
  EXPECT_TRUE(warnings[0].starts_with("UMAPINFO line 2: ")) << warnings[0];
}

TEST_F(ModRecords, TitleLumpPastTheEndIsLumpOutOfRangeWithTheLevelsKept) {
  WadBuilder wad;
  // The UMAPINFO entry is a directory entry without data: its position, 1000000, lies far past the
  // end of this small file, with a size of 50.
  addMap(wad, "MAP01").lump("DEHACKED", "[STRINGS]\nHUSTR_1 = Gone\n").entry("UMAPINFO", 1000000, 50);
  // The exit status is 1 and the record has an error, yet the level, the title from DEHACKED and
  // the compat member must still be there. One unreadable title lump does not throw away what was
  // read from the others.
  const rapidjson::Document record = probeOne("cut.wad", wad.build(), 1);
  EXPECT_EQ(titlesOf(record), (std::map<std::string, std::string>{{"MAP01", "Gone|DEHACKED"}}));
  EXPECT_STREQ(record["error"]["kind"].GetString(), "lump-out-of-range");
  EXPECT_NE(std::string(record["error"]["message"].GetString()).find("'cut.wad'"), std::string::npos);
  EXPECT_TRUE(record.HasMember("compat"));
}

TEST_F(ModRecords, TitleLumpAboveTheBoundIsAWarningAndNotRead) {
  // The header comes first and 4 MiB of spaces after it, so the lump is 4194324 bytes, 20 more
  // than 4 MiB. A reader that cut the lump at the bound, and did not skip it, would still find the
  // title and fail the test.
  const std::string big = "map MAP01 \"Too Big\"\n" + std::string(4u << 20, ' ');
  const rapidjson::Document record = probeOne("big.wad", titledWad({{"MAPINFO", big}}));
  EXPECT_EQ(titlesOf(record)["MAP01"], none);
  const auto warnings = strings(record["warnings"]);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("MAPINFO"), std::string::npos) << warnings[0];
}

// --- The whole-mod members ---

TEST_F(ModRecords, NamespacesLumpsOfNoteIwadAndCompatOfAWad) {
  WadBuilder wad;
  // Markers are not counted, so this range gives two sprites.
  wad.lump("S_START").lump("TROOA1").lump("TROOB1").lump("S_END");
  // The inner F1 markers do not count as flats either: one flat remains. Counting lumps between
  // the outer markers alone would give three.
  wad.lump("FF_START").lump("F1_START").lump("FLOOR1").lump("F1_END").lump("FF_END");
  // The P_END has no start before it and must neither count anything nor close the PP range after
  // it, which gives three patches.
  wad.lump("P_END").lump("PP_START").lump("WALL1").lump("WALL2").lump("WALL3").lump("PP_END");
  // These lumps stand before the maps, while lumps_of_note lists them last: that list has an order
  // of its own, not the directory's.
  wad.lump("ENDOOM", "x").lump("SWITCHES", "x").lump("PLAYPAL", "x");
  addMap(wad, "E1M1");
  addMap(wad, "E1M2");
  // The first of two COMPLVL lumps. The second says mbf21 and decides; the name still appears once
  // in lumps_of_note.
  wad.lump("DEHACKED", "Doom version = 2021\n").lump("COMPLVL", "boom").lump("DECORATE", "actor X {}");
  wad.lump("COMPLVL", "  MBF21\n").lump("HI_START").lump("HIRES1");  // no HI_END: counts to the end
  const rapidjson::Document record = probeOne("mod.wad", wad.build());
  // No range of textures was written, so its count is 0, not a missing member.
  EXPECT_EQ(namespaceCounts(record), (std::vector<std::uint64_t>{2, 1, 3, 0, 1}));
  EXPECT_EQ(strings(record["lumps_of_note"]),
            (std::vector<std::string>{"DEHACKED", "COMPLVL", "DECORATE", "SWITCHES", "PLAYPAL", "ENDOOM"}));
  EXPECT_STREQ(record["iwad"]["guess"].GetString(), "doom");
  EXPECT_EQ(strings(record["iwad"]["evidence"]), std::vector<std::string>{"levels ExMy only"});
  // The evidence in directory order; a DECORATE whose actors no map spawns is an extra. The
  // last COMPLVL declares mbf21 with bytes around it, which the file needs.
  const auto& compat = record["compat"];
  // Collects the member names, since comparing values alone would not notice a member added,
  // dropped or moved.
  std::vector<std::string> members;
  for (const auto& member : compat.GetObject()) members.emplace_back(member.name.GetString());
  EXPECT_EQ(members, (std::vector<std::string>{"level", "evidence", "extras", "declared", "complevel"}));
  EXPECT_STREQ(compat["level"].GetString(), "mbf21");
  EXPECT_EQ(strings(compat["evidence"]), (std::vector<std::string>{"SWITCHES lump", "DEHACKED Doom version 2021"}));
  EXPECT_EQ(strings(compat["extras"]), std::vector<std::string>{"DECORATE lump"});
  EXPECT_STREQ(compat["declared"].GetString(), "mbf21");
  EXPECT_EQ(compat["complevel"].GetInt(), 21);  // the declaration's
  EXPECT_EQ(strings(record["warnings"]),
            std::vector<std::string>{"COMPLVL has bytes around its value: dsda-doom ignores it"});
}

TEST_F(ModRecords, FileCompatJoinsTheMapsEvidenceAndTheFilesOwnInDirectoryOrder) {
  // MAP01's one linedef has Boom's special 242 (its evidence "linedef special 242 in MAP01"),
  // and it spawns a lamp that only the DECORATE after it defines, after a SWITCHES (boom).
  const std::string boomLine =
      little16(0) + little16(1) + little16(0) + little16(242) + little16(0) + little16(0xFFFF) + little16(0xFFFF);
  WadBuilder wad;
  // SWITCHES comes first and the map second, with thing 20001 placed at every skill. The order of
  // these calls is the order of the directory, which the evidence is checked against.
  wad.lump("SWITCHES", "x").lump("MAP01").lump("THINGS", thingsLump({{1, 7}, {20001, 7}})).lump("LINEDEFS", boomLine);
  wad.lump("VERTEXES", std::string(8, '\0')).lump("SECTORS", std::string(26, '\0'));
  wad.lump("DECORATE", "actor TallLamp 20001 { Radius 16 }");
  const rapidjson::Document record = probeOne("order.wad", wad.build());
  // The map alone already needs zdoom because of the lamp, and the file takes that level over. In
  // the file's evidence the lamp stands before the linedef special, although the DECORATE lump is
  // last in the directory: it has the place of the map that uses it, not that of the lump defining
  // it.
  EXPECT_STREQ(record["levels"][0]["compat"]["level"].GetString(), "zdoom");
  EXPECT_STREQ(record["compat"]["level"].GetString(), "zdoom");
  EXPECT_EQ(
      strings(record["compat"]["evidence"]),
      (std::vector<std::string>{"SWITCHES lump", "DECORATE thing 20001 in MAP01", "linedef special 242 in MAP01"}));
  // Index 3 is skill 4. The lamp is counted as a thing of no other group, which shows that its
  // definition was found.
  EXPECT_EQ(record["levels"][0]["play"]["single"][3]["misc"].GetUint64(), 1u);
}

// A COMPLVL text and a map, with what the record must make of them. The level says what the map
// needs, declared what the text says, and the two are independent; declared is empty if the text
// is no known value.
struct ComplvlCase {
  const char* text;
  const char* special;  // of MAP01's only linedef
  std::optional<std::string> declared;
  const char* level;
  std::optional<int> complevel;
  std::vector<std::string> warnings;
};

TEST_F(ModRecords, ComplvlDeclaresAndTheMapsNeed) {
  const std::string around = "COMPLVL has bytes around its value: dsda-doom ignores it";
  // The complevel follows the declaration when there is one, and the need otherwise. "Boom" over a
  // vanilla map gives 9, and "boom" over a map that needs mbf21 still gives 9, with a warning.
  // "prboom" declares nothing, so its 9 comes from the map's need of boom. In the second row the
  // line end alone counts as bytes around the value, while the capital letter does no harm.
  const std::vector<ComplvlCase> cases = {
      {"vanilla", "11", "vanilla", "vanilla", 2, {}},
      {"Boom\n", "11", "boom", "vanilla", 9, {around}},
      {"mbf", "242", "mbf", "boom", 11, {}},
      {"boom", "1025", "boom", "mbf21", 9, {"COMPLVL says boom, but MAP01 needs mbf21"}},
      {"mbf21", "272", "mbf21", "mbf", 21, {}},
      {"prboom",
       "242",
       std::nullopt,
       "boom",
       9,
       {"COMPLVL value 'prboom' is none of vanilla, boom, mbf, mbf21; skipped"}},
  };
  for (const ComplvlCase& c : cases) {
    SCOPED_TRACE(c.text);
    WadBuilder wad;
    wad.lump("COMPLVL", c.text);
    // The same seven fields as in addMap, with the special of the case in the fourth place. It is
    // kept as text in the table, so it must be a decimal number.
    const std::string line = little16(0) + little16(1) + little16(0) + little16(std::stoi(c.special)) + little16(0) +
                             little16(0xFFFF) + little16(0xFFFF);
    wad.lump("MAP01").lump("THINGS", thingsLump({{1, 7}})).lump("LINEDEFS", line);
    const rapidjson::Document record = probeOne("declared.wad", wad.build());
    const auto& compat = record["compat"];
    // "(null)" is also what stringOrNull gives for a JSON null, so an undeclared case compares
    // like the others.
    EXPECT_EQ(stringOrNull(compat["declared"]), c.declared.value_or("(null)"));
    EXPECT_STREQ(compat["level"].GetString(), c.level);
    // Read without a check, so each row has to give a complevel.
    EXPECT_EQ(compat["complevel"].GetInt(), *c.complevel);
    std::vector<std::string> warnings = strings(record["warnings"]);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(ModRecords, GameinfoIwadDecidesTheGuess) {
  // The pair after each text is the expected guess and then the evidence. Names match in any
  // letter case but are quoted as written, as Freedoom1.WAD shows. heretic2.wad has to match as a
  // whole name: it is not heretic, and an unknown name gives a null guess instead of falling back
  // to the level names.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"IWAD = \"doom2.wad\"", {"doom2", "GAMEINFO IWAD doom2.wad"}},
      {"// the game\niwad = \"Freedoom1.WAD\"\n", {"doom", "GAMEINFO IWAD Freedoom1.WAD"}},
      {"IWAD = \"heretic.wad\"", {"heretic", "GAMEINFO IWAD heretic.wad"}},
      {"IWAD = \"heretic2.wad\"", {"(null)", "GAMEINFO IWAD heretic2.wad"}},
  };
  std::vector<std::string> texts;
  for (const auto& c : cases) texts.push_back(c.first);
  const auto records = probeLumpTexts("E1M1", "GAMEINFO", texts);  // E1M1 alone would say doom
  // The loop reads both lists by the same index, so their sizes must agree first.
  ASSERT_EQ(records.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& iwad = (*records[i])["iwad"];
    EXPECT_EQ(stringOrNull(iwad["guess"]), cases[i].second[0]);
    EXPECT_EQ(strings(iwad["evidence"]), std::vector<std::string>{cases[i].second[1]});
    // GAMEINFO is read by some ports only and changes nothing in the others: an extra.
    EXPECT_STREQ((*records[i])["compat"]["level"].GetString(), "vanilla");
    EXPECT_EQ(strings((*records[i])["compat"]["extras"]), std::vector<std::string>{"GAMEINFO lump"});
  }
}

// --- PK3 ---

// Runs a shell command in the folder; its exit status.
int runIn(const fs::path& folder, const std::string& command) {
  // The && keeps the command from running in another folder when cd fails. The path stands in
  // single quotes, so it may hold spaces but no single quote. On POSIX std::system returns a wait
  // status, not the plain exit code, so the only value to compare with is 0.
  return std::system(("cd '" + folder.string() + "' && " + command).c_str());
}

// The fixture for archives that other programs write: a test lays out its sources under src/, has
// a tool pack them, and probes the result.
class Pk3Records : public ModRecords {
 protected:
  // Both tools are asked for before each test of the fixture, although one test packs with python3
  // and the other with zip.
  void SetUp() override {
    VELDRUN_NEED_TOOL(findTool("python3"), "python3");
    VELDRUN_NEED_TOOL(findTool("zip"), "zip");
  }
  // Writes the files under the folder src/ (names may hold folders).
  void writeSources(const std::vector<std::pair<std::string, std::string>>& files) {
    // The sources get a folder of their own, so the names in the archive can be given relative to
    // it and the archive is written outside what it packs.
    for (const auto& [name, bytes] : files) {
      fs::create_directories((folder / "src" / name).parent_path());
      writeFile(folder / "src" / name, bytes);
    }
  }
  // Does what probeOne does for an archive already on disk. The document is filled only by exactly
  // one record; with none or several it stays null and the IsObject check reports it.
  rapidjson::Document probeArchive(const std::string& name, int expectedStatus = 0) {
    const ProgramResult result = runProbe({name}, folder.path());
    EXPECT_EQ(result.exitStatus, expectedStatus) << result.error;
    ParsedRecords parsed = parseJsonLines(result.output);
    EXPECT_EQ(schemaViolations(parsed), "");
    rapidjson::Document document;
    if (parsed.records.size() == 1) document.Swap(*parsed.records[0]);
    EXPECT_TRUE(document.IsObject());
    return document;
  }
};

// One member of each level, in the order of the record, so that the order of the levels is checked
// along with the values. The member must hold a string or a null.
std::vector<std::string> levelMembers(const rapidjson::Value& record, const char* member) {
  std::vector<std::string> values;
  for (const auto& level : record["levels"].GetArray()) values.push_back(stringOrNull(level[member]));
  return values;
}

TEST_F(Pk3Records, PythonZipfileStoredAndDeflatedMapsTitlesAndFolders) {
  // The names vary on purpose: a small-letter stem, a capital suffix, a map in a subfolder, a text
  // file among the maps, title lumps with and without a suffix, and a mapinfo that is not at the
  // root. MAP03.WAD holds a map called MAP09, which sets the member's name against the name
  // inside.
  writeSources({{"maps/MAP01.wad", mapWad("MAP01")},
                {"maps/map02.wad", mapWad("MAP02")},
                {"maps/MAP03.WAD", mapWad("MAP09")},
                {"maps/sub/MAP04.wad", mapWad("MAP04")},
                {"maps/notes.txt", "not a map"},
                {"ZMapInfo.txt", "map MAP02 \"Zip Two\"\nmap MAP03 lookup \"X\"\n"},
                {"umapinfo", "map map01 { levelname = \"Zip One\" }"},
                {"DEHACKED.deh", "[STRINGS]\nHUSTR_3 = Zip Three\nHUSTR_1 = Loses to UMAPINFO\n"},
                {"decorate.txt", "actor A {}"},
                {"sub/mapinfo", "map MAP02 \"not at the root\""},
                {"sprites/a.png", "a"},
                {"sprites/b.png", "b"},
                {"Flats/f.png", "f"},
                {"textures/t.png", "t"},
                {"hires/h.png", "h"},
                {"patches/p.png", "p"},
                {"patches/q.png", "q"}});
  // The order of the central directory is the order given here.
  const char* script =
      "import zipfile\n"
      "names = ['maps/', 'ZMapInfo.txt', 'maps/MAP01.wad', 'maps/map02.wad', 'maps/MAP03.WAD', 'maps/sub/MAP04.wad',\n"
      "  'maps/notes.txt', 'umapinfo', 'DEHACKED.deh', 'decorate.txt', 'sub/mapinfo', 'sprites/a.png', "
      "'sprites/b.png',\n"
      "  'Flats/f.png', 'textures/t.png', 'hires/h.png', 'patches/p.png', 'patches/q.png']\n"
      "with zipfile.ZipFile('mod.pk3', 'w') as z:\n"
      "  for i, n in enumerate(names):\n"
      "    if n.endswith('/'): z.writestr(n, '')\n"
      "    else: z.write('src/' + n, n, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)\n";
  writeFile(folder / "make.py", script);
  ASSERT_EQ(runIn(folder.path(), "python3 make.py"), 0);
  const rapidjson::Document record = probeArchive("mod.pk3");
  EXPECT_STREQ(record["type"].GetString(), "PK3");
  // All 18 names of the script count, the folder entry 'maps/' and the files that are not read
  // among them.
  EXPECT_EQ(record["entries"].GetUint64(), 18u);
  EXPECT_FALSE(record.HasMember("lump_count") || record.HasMember("contains") || record.HasMember("level_grid"));
  // The stems upper-cased, as the ports look maps up.
  EXPECT_EQ(levelMembers(record, "name"), (std::vector<std::string>{"MAP01", "MAP02", "MAP03"}));
  // The members keep their spelling here, while the level names above are in capitals. The text
  // file in maps/ and the map in the subfolder give no level.
  EXPECT_EQ(levelMembers(record, "archive_entry"),
            (std::vector<std::string>{"maps/MAP01.wad", "maps/map02.wad", "maps/MAP03.WAD"}));
  // MAP01 is titled by umapinfo, under a small-letter header, ahead of DEHACKED. MAP03 has a
  // lookup in ZMapInfo.txt whose key nothing defines, so it falls through to HUSTR_3.
  EXPECT_EQ(titlesOf(record),
            (std::map<std::string, std::string>{
                {"MAP01", "Zip One|UMAPINFO"}, {"MAP02", "Zip Two|ZMAPINFO"}, {"MAP03", "Zip Three|DEHACKED"}}));
  // MAP03.WAD holds a map named MAP09 inside: the stem names it, with a warning (after
  // the map's own, that it has no nodes).
  const auto map03Warnings = strings(record["levels"][2]["warnings"]);
  // An ASSERT, since the next line reads the second warning.
  ASSERT_EQ(map03Warnings.size(), 2u);
  EXPECT_NE(map03Warnings[1].find("MAP09"), std::string::npos) << map03Warnings[1];
  EXPECT_EQ(strings(record["levels"][0]["warnings"]),
            std::vector<std::string>{"no nodes: only ports that build nodes (GZDoom, Woof) load it"});
  // Counted by the files in each folder, whatever the letter case: the one flat lies in "Flats/".
  EXPECT_EQ(namespaceCounts(record), (std::vector<std::uint64_t>{2, 1, 2, 1, 1}));
  // There is no MAPINFO in the list: sub/mapinfo is not at the root, so it is no lump of the mod.
  EXPECT_EQ(strings(record["lumps_of_note"]),
            (std::vector<std::string>{"DEHACKED", "UMAPINFO", "ZMAPINFO", "DECORATE"}));
  EXPECT_STREQ(record["iwad"]["guess"].GetString(), "doom2");
  EXPECT_STREQ(record["compat"]["level"].GetString(), "vanilla");
  // In GZDoom's load order: the members sorted by their full names; a DECORATE whose actors
  // no map spawns is an extra.
  EXPECT_EQ(strings(record["compat"]["evidence"]), std::vector<std::string>{});
  // The sort ignores letter case: decorate.txt, umapinfo, ZMapInfo.txt. By bytes the capital Z
  // would come first, as it also does in the central directory.
  EXPECT_EQ(strings(record["compat"]["extras"]),
            (std::vector<std::string>{"DECORATE lump", "UMAPINFO lump", "ZMAPINFO lump"}));
  EXPECT_EQ(strings(record["warnings"]),
            std::vector<std::string>{"member 'maps/sub/MAP04.wad' is in a subfolder: not loaded"});

  // CSV: one row per map of the archive, with its type.
  const ProgramResult csv = runProbe({"--format", "csv", "mod.pk3"}, folder.path());
  // Searching with the CR LF in front makes each match the start of a row. The count of 4 line
  // ends is the header and one row for each of the three maps.
  EXPECT_EQ(csv.exitStatus, 0);
  EXPECT_NE(csv.output.find("\r\nmod.pk3,PK3,MAP01,"), std::string::npos) << csv.output;
  EXPECT_NE(csv.output.find("\r\nmod.pk3,PK3,MAP02,"), std::string::npos);
  EXPECT_NE(csv.output.find("\r\nmod.pk3,PK3,MAP03,"), std::string::npos);
  EXPECT_EQ(std::count(csv.output.begin(), csv.output.end(), '\n'), 4);
}

TEST_F(Pk3Records, InfoZipZip64StoredAndDeflatedAndTheFolderWalk) {
  writeSources({{"maps/MAP01.wad", mapWad("MAP01")},
                {"maps/MAP02.wad", mapWad("MAP02")},
                {"mapinfo.txt", "map MAP02 \"Info-ZIP Two\"\n"}});
  // The first zip run makes the archive with -0, which stores; the second adds MAP02 with -9,
  // which deflates; -fz forces Zip64 records in both. The copy has its suffix in capitals, which
  // the walk must accept too. The paths are relative to src/, so the archives land next to it.
  ASSERT_EQ(runIn(folder / "src",
                  "mkdir ../pk && zip -q -fz -0 ../pk/a.pk3 maps/MAP01.wad mapinfo.txt && "
                  "zip -q -fz -9 ../pk/a.pk3 maps/MAP02.wad && cp ../pk/a.pk3 ../pk/b.IPK3"),
            0);
  // The argument is the folder, not the files, so this also tests that the walk finds archives by
  // their suffix. src/ lies outside it, or its loose WADs would give records of their own.
  const ProgramResult result = runProbe({"pk"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  const ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  ASSERT_EQ(parsed.records.size(), 2u);
  for (const auto& record : parsed.records) {
    EXPECT_EQ(titlesOf(*record),
              (std::map<std::string, std::string>{{"MAP01", none}, {"MAP02", "Info-ZIP Two|MAPINFO"}}));
    EXPECT_EQ(strings((*record)["warnings"]), std::vector<std::string>{});
  }
  // The records of a folder come in the order of the names, a.pk3 before b.IPK3.
  EXPECT_STREQ((*parsed.records[1])["path"].GetString(), "pk/b.IPK3");
}

// Archives built byte by byte: each breaks one thing, next to a good map that is still read.
struct HostileArchive {
  // Names the test case, under the same limits on characters as in the title table.
  const char* what;
  std::string bytes;
  const char* errorKind;    // "" when the record has no error
  const char* warningPart;  // a piece of the one file warning, when there is no error
};

// Keeps the bytes of the archive out of the failure message.
void PrintTo(const HostileArchive& c, std::ostream* out) { *out << c.what; }

// Builds the table. Most cases start from a good archive or an honest entry and change a single
// property, so a failure points at the one check concerned.
std::vector<HostileArchive> hostileArchives() {
  const std::string good = mapWad("MAP01");
  const std::string other = mapWad("MAP02");
  // The good map goes in first and the entry under test after it. The entry is taken by value, so
  // a case can go on using its own.
  const auto withGood = [&](ZipEntry bad) { return ZipBuilder().stored("maps/MAP01.wad", good).add(bad).build(); };
  // An entry for MAP02 in which name, sizes and checksum all agree with its data. The method and
  // flags are only what the header says: the data stay as they are, neither deflated nor
  // encrypted.
  const auto honest = [&](std::uint16_t method, std::uint16_t flags) {
    return ZipEntry{"maps/MAP02.wad", other, method, flags, crc32Of(other), other.size(), other.size(), {}, false};
  };
  std::vector<HostileArchive> cases;
  {
    std::string bytes = ZipBuilder().stored("maps/MAP01.wad", good).build();
    // Without an archive comment the end record is the last endRecordSize bytes, so its start is
    // the size less that, and the field is found from there. The new position is far past the end
    // of these few bytes.
    patch32(bytes, bytes.size() - endRecordSize + endDirectoryOffset, 0x7FFFFFF0);
    cases.push_back({"central_directory_past_the_end", bytes, "bad-archive", ""});
  }
  {
    std::string bytes = ZipBuilder().stored("maps/MAP01.wad", good).build();
    // Cuts exactly the end record off, so the members and the central directory are whole but
    // nothing says where the directory is.
    cases.push_back({"no_end_record", bytes.substr(0, bytes.size() - endRecordSize), "bad-archive", ""});
  }
  {
    ZipEntry lying = honest(0, 0);
    // Both sizes are raised together, because a stored member must have them equal; otherwise that
    // mismatch could be what is noticed, and not the missing 5000 bytes.
    lying.compressedSize = lying.uncompressedSize = other.size() + 5000;
    cases.push_back({"sizes_that_lie", withGood(lying), "", "maps/MAP02.wad"});
  }
  {
    ZipEntry lying = honest(0, 0);
    // Flips one bit, so the checksum differs while sizes and data stay right.
    lying.crc32 ^= 1;
    cases.push_back({"crc_that_lies", withGood(lying), "", "maps/MAP02.wad"});
  }
  {
    // The data are a real deflate stream of a small WAD and only the size it claims is wrong. 4ull
    // << 30 is 4294967296, one more than a 32-bit field can hold, so the entry needs the Zip64
    // form.
    ZipEntry huge = honest(8, 0);
    huge.data = rawDeflate(other);
    huge.compressedSize = huge.data.size();
    huge.uncompressedSize = 4ull << 30;
    huge.zip64 = true;
    cases.push_back({"member_claims_4_gib", withGood(huge), "", "maps/MAP02.wad"});
  }
  {
    // Stored, so no ratio tells: the 64 MiB bound of a member WAD does (67108864 bytes).
    ZipEntry large = honest(0, 0);
    // 100 MiB is 104857600 bytes, above the bound. Only the claim is large: the data are still
    // those of the small map, so the size in the directory has to be enough to turn the member
    // down.
    large.compressedSize = large.uncompressedSize = 100u << 20;
    cases.push_back({"member_above_64_mib", withGood(large), "", "above the bound of 67108864"});
  }
  // Bit 0 of the flags is ZIP's mark for an encrypted member.
  cases.push_back({"encrypted_member", withGood(honest(0, 1)), "", "maps/MAP02.wad"});
  cases.push_back({"unsupported_method", withGood(honest(12, 0)), "", "compression method 12"});
  {
    // 40 MiB stays below the 64 MiB bound, so the size alone does not stop this member and the
    // ratio has to. The sizes and checksum are true; the compressed size is filled in once the
    // deflated data are known.
    const std::string zeros(40u << 20, '\0');
    ZipEntry bomb{"maps/MAP02.wad", rawDeflate(zeros), 8, 0, crc32Of(zeros), 0, zeros.size(), {}, false};
    bomb.compressedSize = bomb.data.size();
    cases.push_back({"zip_bomb_ratio", withGood(bomb), "", "times its compressed size"});
  }
  {
    // Sizes and checksum are set from the new data, so the archive has nothing to object to and
    // the WAD reader meets the fault. "PWAD broken" is 11 bytes, one less than a WAD header.
    ZipEntry broken = honest(0, 0);
    broken.data = "PWAD broken";
    broken.compressedSize = broken.uncompressedSize = broken.data.size();
    broken.crc32 = crc32Of(broken.data);
    cases.push_back({"member_wad_that_is_broken", withGood(broken), "", "maps/MAP02.wad"});
  }
  {
    // Every entry names the same bytes: inflating each would read the one member many times.
    ZipEntry again = honest(0, 0);
    // The entries have no data of their own. Position 0 is the local header of MAP01.wad, and size
    // and checksum are those of its data, so each entry looks right by itself and only comparing
    // the entries shows the overlap. All three share one range, and the whole archive is an error;
    // the test of two overlapping members further down expects warnings.
    again.data = "";
    again.compressedSize = again.uncompressedSize = good.size();
    again.crc32 = crc32Of(good);
    again.localHeaderOffset = 0;
    ZipBuilder builder;
    builder.stored("maps/MAP01.wad", good);
    for (const char* name : {"maps/MAP02.wad", "maps/MAP03.wad"}) {
      again.name = name;
      builder.add(again);
    }
    cases.push_back({"every_entry_points_at_one_member", builder.build(), "bad-archive", ""});
  }
  {
    // 65,536 members and more wrap the end record's 16-bit count: the directory says more.
    std::string bytes = ZipBuilder().stored("maps/MAP01.wad", good).stored("readme.txt", "text").build();
    // 65,537 members would leave 65537 - 65536 = 1 in the field. Here two members and a patched 1
    // give the same picture without a large archive. Both counts are changed, the one for this
    // disk and the total, so that they still agree with each other.
    patch16(bytes, bytes.size() - endRecordSize + endEntriesOnDisk, 1);
    patch16(bytes, bytes.size() - endRecordSize + endEntries, 1);
    cases.push_back({"entry_count_that_wrapped", bytes, "", "counts 1 entries, but the central directory holds 2"});
  }
  return cases;
}

// The same join of fixture and parameter as in TitleSources.
class HostileArchives : public ModRecords, public testing::WithParamInterface<HostileArchive> {};

TEST_P(HostileArchives, GiveTheirErrorOrWarningAndReadTheRest) {
  // Each archive is probed together with a sound WAD after it. Its record must be whole in either
  // case, which shows that a bad file does not end the run.
  const HostileArchive& c = GetParam();
  // The row's error kind decides which half of the test applies: an error, exit status 1 and no
  // levels, or no error, status 0 and one warning.
  const bool error = *c.errorKind != '\0';
  writeFile(folder / "hostile.pk3", c.bytes);
  writeFile(folder / "after.wad", mapWad("MAP07"));
  const ProgramResult result = runProbe({"hostile.pk3", "after.wad"}, folder.path());
  EXPECT_EQ(result.exitStatus, error ? 1 : 0) << result.error;
  const ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  ASSERT_EQ(parsed.records.size(), 2u);
  const rapidjson::Value& record = *parsed.records[0];
  EXPECT_STREQ(record["type"].GetString(), "PK3");
  EXPECT_EQ(levelMembers(*parsed.records[1], "name"), std::vector<std::string>{"MAP07"});
  if (error) {
    EXPECT_STREQ(record["error"]["kind"].GetString(), c.errorKind);
    EXPECT_NE(std::string(record["error"]["message"].GetString()).find("'hostile.pk3'"), std::string::npos);
    EXPECT_FALSE(record.HasMember("levels"));
    // The checks below are for a record that was read: it has levels and a warning instead of an
    // error.
    return;
  }
  EXPECT_FALSE(record.HasMember("error"));
  // The bad member must give no level at all, not an empty one, while the good map beside it
  // stays.
  EXPECT_EQ(levelMembers(record, "name"), std::vector<std::string>{"MAP01"});
  const auto warnings = strings(record["warnings"]);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(c.warningPart), std::string::npos) << warnings[0];
}

// GoogleTest calls hostileArchives() when it registers the tests, so every start of the program
// builds the table, even if a filter leaves these cases out.
INSTANTIATE_TEST_SUITE_P(Table, HostileArchives, testing::ValuesIn(hostileArchives()),
                         [](const auto& info) { return std::string(info.param.what); });

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;  // its shadow memory is part of every peak
#else
constexpr bool underAddressSanitizer = false;
#endif

// Fifteen PK3s, each a deflated member WAD of 63 MiB, at -j 15: the members are held within
// one budget of 256 MiB, a worker waiting for it, not all fifteen at once (about 1 GB).
TEST_F(ModRecords, LargeMembersOfFilesProbedTogetherShareOneMemoryBudget) {
  // 63 MiB leaves 1 MiB below the bound of a member for the map's lumps. One byte in 128 is noise,
  // 516096 bytes in all: plain zeros would shrink so far that the ratio check of the
  // zip_bomb_ratio case would refuse the member.
  std::string noise(std::size_t{63} << 20, '\0');
  std::uint32_t seed = 22;
  for (std::size_t at = 0; at < noise.size(); at += 128) {
    // A fixed seed gives the same archive on each run. The product wraps at 32 bits, which
    // unsigned arithmetic defines, and the top byte is used because the low bits of such a
    // generator repeat soon.
    seed = seed * 1664525u + 1013904223u;
    noise[at] = static_cast<char>(seed >> 24);
  }
  WadBuilder wad;
  // The archive is built once and written 15 times, so the test itself does not have to deflate
  // 945 MiB.
  const std::string pk3 =
      ZipBuilder().deflated("maps/MAP01.wad", addMap(wad, "MAP01").lump("DATA", noise).build()).build();
  // As many workers as files, so that without a shared limit all the members could be in memory
  // together.
  std::vector<std::string> arguments = {"-j", "15"};
  for (int i = 0; i < 15; ++i) {
    arguments.push_back("big" + std::to_string(i) + ".pk3");
    writeFile(folder / arguments.back(), pk3);
  }
  const ProgramResult result = runProbe(arguments, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  const ParsedRecords parsed = parseJsonLines(result.output);
  ASSERT_EQ(parsed.records.size(), 15u);
  for (const auto& record : parsed.records) {
    // One level and no warning for each file: a worker that finds the budget used up must wait and
    // not skip its member.
    EXPECT_EQ(levelMembers(*record, "name").size(), 1u) << (*record)["path"].GetString();
    EXPECT_EQ(strings((*record)["warnings"]), std::vector<std::string>{});
  }
  // The budget, plus the one member that the worker whose output is written next may take past
  // it (it never waits), plus the program's own: far below the fifteen members' 945 MiB.
  if (!underAddressSanitizer) {
    // The three parts are 256 MiB of budget, 64 for the one member past it and 32 for the program,
    // together 352 MiB or 360448 KiB. Raising the budget or the bound of a member means changing
    // this sum.
    EXPECT_LT(result.peakKilobytes, (256u + 64u + 32u) * 1024) << "peak resident set in KiB";
  }
}

// --- The things of other games and of a mod's own actors ---

// A play entry's counter: single player at skill 4.
std::uint64_t singleUv(const rapidjson::Value& level, const char* counter) {
  // The array starts at skill 1, so skill 4 is at index 3.
  return level["play"]["single"][3][counter].GetUint64();
}

TEST_F(ModRecords, AModsActorsCountInItsMapsWithTheirHealthAndEvidence) {
  WadBuilder wad;
  // Behind the player start stand two Grunts, the imp's number 3001, the orb, the Sergeant, the
  // Ghoul and a number without a definition. No thing 20030 is placed, so the broken actor can
  // show only in the warnings.
  wad.lump("MAP01").lump(
      "THINGS",
      thingsLump({{1, 7}, {20010, 7}, {20010, 7}, {3001, 7}, {20020, 7}, {20031, 7}, {20040, 7}, {20099, 7}}));
  wad.lump("LINEDEFS",
           little16(0) + little16(1) + little16(0) + little16(11) + little16(0) + little16(0xFFFF) + little16(0xFFFF));
  wad.lump("VERTEXES", std::string(8, '\0')).lump("SECTORS", std::string(26, '\0'));
  wad.lump("DECORATE",
           "#include \"DECMONST\"\n"
           "ACTOR FireImp : DoomImp replaces DoomImp { Health 90 }\n"
           "actor SpiritOrb : Inventory 20020 { +COUNTITEM }\n"
           "actor Broken : Grunt 20030 { States { Spawn: POSS A -1\n"
           "actor Sergeant : Grunt 20031 { Health 55 -COUNTKILL }\n");
  wad.lump("DECMONST", "actor Grunt 20010 { Health 40 Monster States { Spawn: POSS A 10 A_Look Loop } }");
  wad.lump("ZSCRIPT", "version \"4.5\"\nclass Ghoul : Zombieman { default { Health 45; } }");
  // Ghoul's class gives no number, so this table is what ties thing 20040 to it.
  wad.lump("ZMAPINFO", "DoomEdNums { 20040 = Ghoul }");
  const rapidjson::Document record = probeOne("actors.wad", wad.build());
  const rapidjson::Value& map = record["levels"][0];
  // Two Grunts, the FireImp, the Sergeant and the Ghoul make five. The health is 40 twice, 90 in
  // place of the imp's own, 55 and 45, 270 in all.
  EXPECT_EQ(singleUv(map, "monsters"), 5u);
  EXPECT_EQ(singleUv(map, "monster_hp"), 40u + 40u + 90u + 55u + 45u);
  EXPECT_EQ(singleUv(map, "bonus"), 1u);
  EXPECT_EQ(singleUv(map, "unknown"), 1u);  // 20099: nobody defines it
  // Monster gives count-kill, the imp and the zombieman hand theirs down, -COUNTKILL takes it.
  EXPECT_EQ(singleUv(map, "kills"), 4u);
  EXPECT_EQ(singleUv(map, "items"), 1u);
  // One entry for each type, so the two Grunts give one. The replaced imp gives none, as 3001 is a
  // number of the game itself, and neither does 20099.
  EXPECT_EQ(strings(map["compat"]["evidence"]),
            (std::vector<std::string>{"DECORATE thing 20010 in MAP01", "DECORATE thing 20020 in MAP01",
                                      "DECORATE thing 20031 in MAP01", "ZSCRIPT thing 20040 in MAP01"}));
  EXPECT_STREQ(record["compat"]["level"].GetString(), "zdoom");
  // Their things spawn, so DECORATE and ZSCRIPT are evidence, not extras.
  EXPECT_EQ(strings(record["compat"]["extras"]), std::vector<std::string>{"ZMAPINFO lump"});
  // The block left open is a warning; the actor after it is read.
  EXPECT_EQ(strings(record["warnings"]),
            std::vector<std::string>{"DECORATE line 4: block of 'Broken' not closed before line 5"});
}

// A Hexen-format map of the things given, with one exit line, after its header.
WadBuilder& addHexenMap(WadBuilder& wad, const std::string& name, const std::vector<HexenThing>& things) {
  // A Hexen linedef has 16 bytes: three 16-bit fields, one byte for the special, five for its
  // arguments and two sidedefs, here 6 + 1 + 5 + 4. DOOM's has a 16-bit special and tag in the
  // middle instead.
  const std::string line = little16(0) + little16(1) + little16(0) + std::string(1, '\x4B') + std::string(5, '\0') +
                           little16(0xFFFF) + little16(0xFFFF);
  // The BEHAVIOR lump is what marks a map as Hexen's format, so it must be there even though its
  // 16 zero bytes hold no script.
  return wad.lump(name)
      .lump("THINGS", hexenThingsLump(things))
      .lump("LINEDEFS", line)
      .lump("SIDEDEFS")
      .lump("VERTEXES", std::string(8, '\0'))
      .lump("SECTORS", std::string(26, '\0'))
      .lump("BEHAVIOR", std::string(16, '\0'));
}

TEST_F(ModRecords, HereticAndHexenFilesAreCountedWithTheirGamesTables) {
  // No GAMEINFO: Heretic's ambient sounds are the only things of one game alone.
  WadBuilder heretic;
  // E1M1 by its name alone would speak for DOOM, so the guess must come from the things. Types 66
  // and 7 exist in both games with different meanings, which makes the counts below show which
  // table was used.
  heretic.lump("E1M1").lump("THINGS", thingsLump({{1, 7}, {1200, 7}, {1201, 7}, {1209, 7}, {66, 7}, {66, 7}, {7, 7}}));
  heretic.lump("LINEDEFS", little16(0) + little16(1) + little16(0) + little16(11) + little16(0) + little16(0xFFFF) +
                               little16(0xFFFF));
  heretic.lump("VERTEXES", std::string(8, '\0')).lump("SECTORS", std::string(26, '\0'));
  // GAMEINFO names Hexen's IWAD; Hexen's map spot is its own, no ZDoom thing.
  WadBuilder hexen;
  // In Hexen's format a thing must also name its game modes: 256, 512 and 1024 are single player,
  // coop and deathmatch. Without 256 the single-player counts below would be 0.
  const std::uint16_t everywhere = 7 | 256 | 512 | 1024;
  addHexenMap(hexen, "MAP01", {{1, everywhere}, {10030, everywhere}, {8030, everywhere}, {9001, everywhere}});
  hexen.lump("GAMEINFO", "IWAD = \"hexen.wad\"");
  // Both files go into one run, so the table chosen for the first must not carry over to the
  // second.
  const auto records = probe({{"heretic.wad", heretic.build()}, {"hexen.wad", hexen.build()}});
  ASSERT_EQ(records.size(), 2u);

  const rapidjson::Value& h = *records[0];
  EXPECT_STREQ(h["iwad"]["guess"].GetString(), "heretic");
  EXPECT_EQ(strings(h["iwad"]["evidence"]), std::vector<std::string>{"things only heretic defines: 3 of 3"});
  const rapidjson::Value& e1m1 = h["levels"][0];
  EXPECT_TRUE(e1m1["things"].IsNull());  // DOOM's columns: a spider mastermind and two revenants
  // Thing 7 is the boss with 2000 health and the two of type 66 are monsters with 40 each. The
  // boss is not among the monsters, but its health is in monster_hp, 2080, and it is one of the
  // three kills.
  EXPECT_EQ(singleUv(e1m1, "bosses"), 1u);
  EXPECT_EQ(singleUv(e1m1, "monsters"), 2u);
  EXPECT_EQ(singleUv(e1m1, "monster_hp"), 2000u + 40u + 40u);
  EXPECT_EQ(singleUv(e1m1, "engine"), 3u);
  EXPECT_EQ(singleUv(e1m1, "keys"), 0u);
  EXPECT_EQ(singleUv(e1m1, "kills"), 3u);

  const rapidjson::Value& x = *records[1];
  EXPECT_STREQ(x["iwad"]["guess"].GetString(), "hexen");
  const rapidjson::Value& map01 = x["levels"][0];
  EXPECT_TRUE(map01["things"].IsNull());
  // Of the three things beside the player start, 10030 is the monster with 175 health, 8030 the
  // key and 9001 the map spot, counted under engine. None may end up as unknown.
  EXPECT_EQ(singleUv(map01, "monsters"), 1u);
  EXPECT_EQ(singleUv(map01, "monster_hp"), 175u);
  EXPECT_EQ(singleUv(map01, "keys"), 1u);
  EXPECT_EQ(singleUv(map01, "engine"), 1u);
  EXPECT_EQ(singleUv(map01, "unknown"), 0u);
  EXPECT_EQ(singleUv(map01, "kills"), 1u);
  EXPECT_EQ(singleUv(map01, "items"), 0u);  // Hexen counts no items
  EXPECT_EQ(strings(map01["compat"]["evidence"]), std::vector<std::string>{"Hexen format in MAP01"});
}

TEST_F(ModRecords, APk3sActorLumpsAtTheRootWithIncludesByPath) {
  WadBuilder map;
  // Two things of type 10011 and one of type 20010, neither defined by DOOM; without the actor
  // lumps of the archive all three would be unknown.
  map.lump("MAP01").lump("THINGS", thingsLump({{1, 7}, {10011, 7}, {10011, 7}, {20010, 7}}));
  map.lump("LINEDEFS",
           little16(0) + little16(1) + little16(0) + little16(11) + little16(0) + little16(0xFFFF) + little16(0xFFFF));
  map.lump("VERTEXES", std::string(8, '\0')).lump("SECTORS", std::string(26, '\0'));
  // The definitions are spread over the archive: Grunt is reached from the root by a path, and
  // RainSpawner128 has its class in zscript.zs and its number in ZMAPINFO.txt. The map is a member
  // WAD, so the actors of the archive must be applied to a map from another file.
  const std::string pk3 = test::ZipBuilder()
                              .deflated("maps/MAP01.wad", map.build())
                              .stored("decorate.txt", "#include \"actors/monsters.txt\"\n")
                              .deflated("actors/monsters.txt", "actor Grunt 20010 { Health 40 Monster }")
                              .stored("zscript.zs", "class RainSpawner128 : Actor { default { +NOBLOCKMAP; } }")
                              .stored("ZMAPINFO.txt", "DoomEdNums\n{\n  10011 = RainSpawner128\n}\n")
                              .build();
  const rapidjson::Document record = probeOne("rain.pk3", pk3);
  const rapidjson::Value& level = record["levels"][0];
  // The spawners have neither a monster's nor an item's flags, so both are counted under misc. The
  // Grunt alone gives the monster, its health and the kill.
  EXPECT_EQ(singleUv(level, "misc"), 2u);
  EXPECT_EQ(singleUv(level, "monsters"), 1u);
  EXPECT_EQ(singleUv(level, "monster_hp"), 40u);
  EXPECT_EQ(singleUv(level, "kills"), 1u);
  EXPECT_EQ(singleUv(level, "unknown"), 0u);
  EXPECT_EQ(strings(level["compat"]["evidence"]),
            (std::vector<std::string>{"ZSCRIPT thing 10011 in MAP01", "DECORATE thing 20010 in MAP01"}));
  EXPECT_EQ(strings(record["warnings"]), std::vector<std::string>{});
}

// The real projects of other people that hold DECORATE and ZSCRIPT: read without a warning.
TEST_F(ModRecords, TheActorLumpsOfARealProjectAreReadWithoutAWarning) {
  const fs::path wad = fs::path(VELDRUN_SOURCE_FOLDER) / ".." / "shared" / "corpus" / "dron12261games+WAD-Blocked-Out" /
                       "Blocked-Out_Assets.wad";
  // The corpus lies outside the source folder, so a checkout without it skips the test.
  if (!fs::exists(wad)) GTEST_SKIP() << wad << " is not there";
  const ProgramResult result = runProbe({wad.string()}, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  const ParsedRecords parsed = parseJsonLines(result.output);
  ASSERT_EQ(parsed.records.size(), 1u);
  const rapidjson::Value& record = *parsed.records[0];
  EXPECT_TRUE(contains(strings(record["lumps_of_note"]), "DECORATE"));
  EXPECT_TRUE(contains(strings(record["lumps_of_note"]), "ZSCRIPT"));
  // Only warnings about the two actor languages are ruled out; the file may draw others.
  for (const std::string& warning : strings(record["warnings"])) {
    EXPECT_EQ(warning.find("DECORATE"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("ZSCRIPT"), std::string::npos) << warning;
  }
  // It holds no map: its actors are no evidence, whatever it defines.
  for (const std::string& evidence : strings(record["compat"]["evidence"])) {
    EXPECT_EQ(evidence.find("DECORATE"), std::string::npos) << evidence;
    EXPECT_EQ(evidence.find("ZSCRIPT"), std::string::npos) << evidence;
  }
}

// Two members whose data overlap among honest ones: both are named and left unread, the rest is read.
TEST_F(ModRecords, OverlappingMembersAreNotReadAndTheOthersAre) {
  const std::string second = mapWad("MAP02");
  // The entry has no data of its own, but takes size and checksum from MAP02's, so reading it
  // would succeed. It must be left out for the overlap alone.
  ZipEntry overlapping{"maps/MAP03.wad", "", 0, 0, crc32Of(second), second.size(), second.size(), {}, false};
  ZipBuilder builder;
  builder.stored("maps/MAP01.wad", mapWad("MAP01")).stored("maps/MAP02.wad", second);
  // The archive is built early to learn where the second member lies. The search for the local
  // header's signature starts at 1 to pass over the first member's, at 0. The length 4 is given
  // with the signature, so all its bytes count.
  const std::size_t secondAt = builder.build().find(std::string("PK\x03\x04", 4), 1);
  overlapping.localHeaderOffset = secondAt;
  // The later members are appended, so the position found above still holds in the final archive.
  // The two honest ones after the overlap show that reading goes on past it.
  builder.add(overlapping).stored("maps/MAP04.wad", mapWad("MAP04")).stored("maps/MAP05.wad", mapWad("MAP05"));
  writeFile(folder / "overlap.pk3", builder.build());
  const ProgramResult result = runProbe({"overlap.pk3"}, folder.path());
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  const ParsedRecords parsed = parseJsonLines(result.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  ASSERT_EQ(parsed.records.size(), 1u);
  const rapidjson::Value& record = *parsed.records[0];
  // MAP02 is left out too: nothing tells which of two overlapping entries is the true one, and
  // each is named in a warning of its own.
  EXPECT_EQ(levelMembers(record, "name"), (std::vector<std::string>{"MAP01", "MAP04", "MAP05"}));
  EXPECT_EQ(strings(record["warnings"]),
            (std::vector<std::string>{
                "member 'maps/MAP02.wad': its data overlap those of member 'maps/MAP03.wad'; it is not read",
                "member 'maps/MAP03.wad': its data overlap those of member 'maps/MAP02.wad'; it is not read"}));
}

// --- Debian's Freedoom WADs ---

TEST_F(ModRecords, FreedoomTitlesAndIwadGuessesFromTheRealWads) {
  // What one real WAD must give. The titles are a sample, looked up one by one, while the extras
  // are compared as a whole.
  struct Expected {
    const char* file;
    const char* guess;
    std::map<std::string, std::string> titles;  // some of the levels
    // What the file needs: Doom Builder's cameras (thing 32000) in some maps are no evidence,
    // and FreeDM's optional ZMAPINFO is an extra.
    const char* level;
    std::vector<std::string> extras;
    int complevel;
  };
  // The complevels go with the levels as in the COMPLVL test: 9 for boom and 2 for vanilla. The
  // texts come from the installed WADs, so another release of Freedoom may need other titles here.
  const std::vector<Expected> wads = {
      {"freedoom1.wad", "doom", {{"E1M1", "C1M1: Outer Prison|DEHACKED"}}, "boom", {}, 9},
      {"freedoom2.wad",
       "doom2",
       {{"MAP01", "MAP01: Hydroelectric Plant|DEHACKED"}, {"MAP30", "MAP30: Jaws of Defeat|DEHACKED"}},
       "boom",
       {},
       9},
      // FreeDM's ZMAPINFO names MAP30 with a lookup title, which passes it to DEHACKED.
      {"freedm.wad",
       "doom2",
       {{"MAP01", "DM01: Tech Test|DEHACKED"}, {"MAP30", "DM30: Last Man Standing|DEHACKED"}},
       "vanilla",
       {"ZMAPINFO lump"},
       2},
  };
  // All the WADs are asked for before the first is probed, not one by one between the runs.
  for (const Expected& expected : wads) VELDRUN_NEED_REAL_WAD(realWadFolder() / expected.file);
  for (const Expected& expected : wads) {
    const fs::path wad = realWadFolder() / expected.file;
    const ProgramResult result = runProbe({wad.string()}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.error;
    const ParsedRecords parsed = parseJsonLines(result.output);
    EXPECT_EQ(schemaViolations(parsed), "");
    ASSERT_EQ(parsed.records.size(), 1u);
    const rapidjson::Value& record = *parsed.records[0];
    const auto titles = titlesOf(record);
    for (const auto& [name, title] : expected.titles) {
      // Looked up with find, so that a missing level is reported by its file and name and stops
      // the test before the title is read.
      const auto found = titles.find(name);
      ASSERT_NE(found, titles.end()) << expected.file << " " << name;
      EXPECT_EQ(found->second, title) << expected.file;
    }
    EXPECT_STREQ(record["iwad"]["guess"].GetString(), expected.guess) << expected.file;
    EXPECT_TRUE(contains(strings(record["lumps_of_note"]), "DEHACKED")) << expected.file;
    const auto& compat = record["compat"];
    EXPECT_STREQ(compat["level"].GetString(), expected.level) << expected.file;
    EXPECT_EQ(strings(compat["extras"]), expected.extras) << expected.file;
    EXPECT_EQ(compat["complevel"].GetInt(), expected.complevel) << expected.file;
    for (const std::string& evidence : strings(compat["evidence"]))
      EXPECT_EQ(evidence.find("thing 32000"), std::string::npos) << expected.file;
  }
}

}  // namespace
}  // namespace veldrun::test
