// Tests of the whole-mod facts: the title lumps, COMPLVL, GAMEINFO, the IWAD guess, title
// precedence, namespaces and lumps of note, over hand-written lump texts and the
// Freedoom WADs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/PackedName.h"
#include "mods/Complvl.h"
#include "mods/Dehacked.h"
#include "mods/Gameinfo.h"
#include "mods/IwadGuess.h"
#include "mods/LanguageStrings.h"
#include "mods/LumpsOfNote.h"
#include "mods/MapinfoTitles.h"
#include "mods/ModSurvey.h"
#include "mods/Namespaces.h"
#include "mods/Readme.h"
#include "mods/Umapinfo.h"
#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "wad/WadFormat.h"

namespace {

using namespace veldrun::mods;

// Fields are given by position: the text, the lookup flag, the key. The three helpers here stand
// for the three results a reader can give for a map: a text, no title, or a key to look up.
MapTitle titled(std::string title) { return MapTitle{std::move(title), false, {}}; }
// A map that its lump names without giving a title. It still has an entry in the table, so a
// reader that left the map out altogether would fail the comparison.
const MapTitle untitled{std::nullopt, false, {}};
// The reader keeps the key and leaves the title empty. Turning HUSTR_2 into a text is the survey's
// work, since the strings stand in a DEHACKED lump that the title reader does not get.
MapTitle lookedUp(std::string key) { return MapTitle{std::nullopt, true, std::move(key)}; }

// The line numbers of the warnings, in order: each warning begins with "line N: ".
std::vector<int> warningLines(const std::vector<std::string>& warnings) {
  std::vector<int> lines;
  for (const std::string& w : warnings) {
    // EXPECT rather than ASSERT: the function returns a value, and googletest's ASSERT macros can
    // leave only a void function. A warning of another form is thus reported and the loop goes on.
    EXPECT_EQ(w.rfind("line ", 0), 0u) << w;
    lines.push_back(std::atoi(w.c_str() + 5));
  }
  return lines;
}

// maps is the whole table expected, so a map too many fails just as a missing one does. A line
// number that stands twice in warningLines means two warnings about that line.
struct TitleCase {
  const char* what;
  const char* text;
  MapTitles maps;
  std::vector<int> warningLines;
};

// The reader comes in as a plain function pointer, so the UMAPINFO and MAPINFO readers, which both
// return TitleFindings, share one loop and one form of case.
void checkTitleCases(const std::vector<TitleCase>& cases, TitleFindings (*read)(std::string_view)) {
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TitleFindings found = read(c.text);
    EXPECT_EQ(found.maps, c.maps);
    // The order counts too: warnings are compared as the reader gave them, not sorted by line. A
    // fault seen at the end of the text can point back to an earlier line, as {3, 1} does below.
    EXPECT_EQ(warningLines(found.warnings), c.warningLines);
  }
}

// Every lump of note is found at its place in the list, in either letter case; a name that
// only looks like one is not.
TEST(LumpsOfNote, EachIsFoundInAnyCaseAndNearMissesAreNot) {
  // The expected result is the index itself, so this also catches two entries that would be taken
  // for one another: the later of them would come back with the earlier one's index.
  for (std::size_t i = 0; i < lumpsOfNote.size(); ++i) {
    std::string lower(lumpsOfNote[i]);
    // tolower is undefined for a negative char, hence the step through unsigned char, as char may
    // be signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(findLumpOfNote(lumpsOfNote[i]), i) << lumpsOfNote[i];
    EXPECT_EQ(findLumpOfNote(lower), i) << lower;
  }
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside the names: "DEHACK\0D"s is eight characters, where a const
  // char* would end after six. The last name differs from COLORMAP in one bit, as 0xD0 is 'P'
  // (0x50) with the top bit set, so a comparison that dropped that bit would take it for the real
  // one.
  for (const std::string& name : {"DEHACKE"s, "DEHACKEDX"s, "THINGS"s, "SECTORS"s, "DEHACK\0D"s, "ENDOOM\0\0"s,
                                  "ENDOOM\0"s, "PLAYPA"s, ""s, "COLORMA\xD0"s})
    EXPECT_FALSE(findLumpOfNote(name)) << name;
}

TEST(Umapinfo, ReadsLevelnamesAndSkipsEverythingElse) {
  const std::vector<TitleCase> cases = {
      {"comments, escapes, lists and clear",
       "// MAP MAP09 { levelname = \"in a comment\" }\n"
       "MAP map01 /* a comment\n"
       "   over lines */ {\n"
       "  LevelName = \"The \\\"Big\\\" \\\\ Room\"  // after the value\n"
       "  episode = \"M_EPI1\", \"Knee Deep\", \"K\"\n"
       "  bossaction = clear\n"
       "  par = 30 next = \"MAP02\" nointermission = true\n"
       "}\n",
       {{"MAP01", titled("The \"Big\" \\ Room")}},
       {}},
      {"other backslashes stay as written",
       "map E1M1 { levelname = \"C:\\dir\\n \\t\" }",
       {{"E1M1", titled("C:\\dir\\n \\t")}},
       {}},
      {"a block without levelname names the map",
       "MAP MAP03 { label = clear music = \"D_RUNNIN\" }",
       {{"MAP03", untitled}},
       {}},
      {"a later block replaces the earlier",
       "MAP MAP01 { levelname = \"First\" }\nMAP MAP01 { levelname = \"Second\" }\nMAP MAP02 { levelname = \"Two\" }",
       {{"MAP01", titled("Second")}, {"MAP02", titled("Two")}},
       {}},
      {"a key without '=' and a stray string are skipped",
       "MAP MAP02 {\n  levelname \"x\"\n}\n",
       {{"MAP02", untitled}},
       {2, 2}},
      {"junk outside a block, then a good block",
       "junk = 1\nMAP MAP03 { levelname = \"Three\" }",
       {{"MAP03", titled("Three")}},
       {1, 1, 1}},
      {"a levelname that is no string, a nested block",
       "MAP MAP05 {\n levelname = 5\n foo { levelname = \"x\" }\n levelname = \"Five\"\n}",
       {{"MAP05", titled("Five")}},
       {2, 3, 3}},
      {"a block not closed keeps what it read",
       "MAP MAP04 {\n  levelname = \"Four\"\n  next =",
       {{"MAP04", titled("Four")}},
       {3, 1}},
      {"a string not closed runs to the end", "MAP MAP06 { levelname = \"Six", {{"MAP06", titled("Six")}}, {1, 1}},
      {"MAP without a name or without its block",
       "MAP\n{ levelname = \"x\" }\nMAP MAP07 levelname\n",
       {},
       {1, 2, 3, 3}},
      {"MAP with an empty name",
       "MAP \"\" { levelname = \"x\" }\nMAP MAP08 { levelname = \"Eight\" }",
       {{"MAP08", titled("Eight")}},
       {1}},
  };
  checkTitleCases(cases, readUmapinfo);
}

// The same keyword has to be told apart by where it stands: "map" opens a header at the outer
// level, but inside a gameinfo, defaultmap or map block it is just text to be stepped over. The
// old syntax has no braces, so there the next header follows the loose key lines directly.
TEST(MapinfoTitles, ReadsMapHeadersOnly) {
  const std::vector<TitleCase> cases = {
      {"old syntax, Hexen comments and numbers",
       "; Hexen's comment\n"
       "map MAP01 \"Entryway\"\n"
       "next MAP02\n"
       "sky1 SKY1 0\n"
       "cluster 1\n"
       "\n"
       "map MAP02 lookup \"HUSTR_2\"\n"
       "next MAP03\n"
       "clusterdef 1\n"
       "map 3 \"Winnowing Hall\"\n"
       "map MAP05\n"
       "next MAP06\n",
       {{"MAP01", titled("Entryway")},
        {"MAP02", lookedUp("HUSTR_2")},
        {"MAP03", titled("Winnowing Hall")},
        {"MAP05", untitled}},
       {}},
      {"new syntax among every other block",
       "include \"other.txt\"\n"
       "defaultmap { sky1 = \"SKY1\" map = \"x\" }\n"
       "adddefaultmap { map MAP08 \"inside\" }\n"
       "gamedefaults { }\n"
       "gameinfo { titlemusic = \"D_INTRO\" }\n"
       "episode MAP01 { name = \"Hell on Earth\" key = \"h\" }\n"
       "cluster 5 { exittext = \"\" }\n"
       "map MAP01 \"Entryway\" { next = \"MAP02\" intermission { image { } } map = 3 }\n"
       "map map02 lookup \"HUSTR_2\" { }\n"
       "map MAP03 { }\n"
       "/* map MAP09 \"Commented\" */\n"
       "// map MAP10 \"Commented\"\n"
       "intermission Inter_Cast { Cast { } }\n"
       "map MAP04 \"Four \\\"quoted\\\"\"\n{\n}\n",
       {{"MAP01", titled("Entryway")},
        {"MAP02", lookedUp("HUSTR_2")},
        {"MAP03", untitled},
        {"MAP04", titled("Four \"quoted\"")}},
       {}},
      {"a later header replaces the earlier",
       "map MAP01 \"Entryway\" { }\nmap MAP01 lookup \"HUSTR_1\" { }\nmap MAP02 lookup \"X\"\nmap MAP02 \"Two\"",
       {{"MAP01", lookedUp("HUSTR_1")}, {"MAP02", titled("Two")}},
       {}},
      {"stray brace, unclosed block, lookup without its key",
       "}\nmap MAP06 lookup\n{\nmap MAP07 \"Seven\"",
       {{"MAP06", untitled}},
       {1, 2, 3}},
      {"map without a name, with an empty name",
       "map { }\nmap \"\" \"Empty\"\nmap MAP08 \"Eight\"",
       {{"MAP08", titled("Eight")}},
       {1, 2}},
  };
  checkTitleCases(cases, readMapinfoTitles);
}

// An empty version means that no Doom version was read, which is different from a version of 0.
// The titles are filed under map names, not under the HUSTR_ keys they come from.
struct DehackedCase {
  const char* what;
  const char* text;
  MapTitles titles;
  std::optional<std::int64_t> version;
  std::vector<int> warningLines;
};

// Two parts of a patch are read here by different rules: BEX sections line by line, with a
// backslash joining lines, and Text blocks by a count of characters. A miscount would take
// replacement text for keys, or swallow the keys behind it.
TEST(Dehacked, ReadsBexTitlesAndTheDoomVersion) {
  const std::vector<DehackedCase> cases = {
      {"MBF21 patch with BEX strings and continuation",
       "Patch File for DeHackEd v3.0\n"
       "Doom version = 2021\n"
       "Patch format = 6\n"
       "\n"
       "Thing 1 (Player)\n"
       "Hit points = 100\n"
       "\n"
       "[STRINGS]\n"
       "# HUSTR_9 = a comment\n"
       "HUSTR_1 = MAP01: Start\n"
       "hustr_e1m1 = E1M1: Hangar \\\n"
       "    Redux\n"
       "HUSTR_2 = Two \\\n"
       "          lines \\\n"
       "          joined\n"
       "HUSTR_01 = leading zero\n"
       "HUSTR_PLRGREEN = g:\n"
       "HUSTR_33=Thirty-three\n"
       "GOTARMOR = Picked up the armor.\n"
       "\n"
       "Cheat 0\n"
       "HUSTR_3 = after the strings\n",
       {{"MAP01", titled("MAP01: Start")},
        {"E1M1", titled("E1M1: Hangar Redux")},
        {"MAP02", titled("Two lines joined")},
        {"MAP33", titled("Thirty-three")}},
       2021,
       {16}},
      {"keys in any case, CR LF line ends, other versions",
       "doom VERSION = 19\r\n[strings]\r\nHUSTR_1 = One \\\r\n  more\r\nHUSTR_E2M10 = Ten\r\n",
       {{"MAP01", titled("One more")}, {"E2M10", titled("Ten")}},
       19,
       {}},
      {"a Text block is stepped over by its lengths",
       "Doom version = 19\n"
       "Text 16 4\n"
       "Doom version = 3ABCD\n"
       "Text 3 3\n"
       "a\n"
       "bc\n"
       "de\n"
       "Doom version = x\n"
       "[STRINGS]\n"
       "HUSTR_5 = Five\n",
       {{"MAP05", titled("Five")}},
       19,
       {8}},
      {"other BEX sections hold no titles; an unknown one is skipped",
       "[PARS]\npar 1 30\n[CODEPTR]\nFRAME 1 = HUSTR_1\n[NOTES]\nHUSTR_1 = x\n[STRINGS]\nHUSTR_7 = Seven\n",
       {{"MAP07", titled("Seven")}},
       std::nullopt,
       {5}},
      {"a later entry wins; a continuation at the end stops there",
       "[STRINGS]\nHUSTR_1 = Old\nHUSTR_1 = New\nHUSTR_2 = Cut \\",
       {{"MAP01", titled("New")}, {"MAP02", titled("Cut ")}},
       std::nullopt,
       {}},
      {"a Text block without lengths, an INCLUDE", "Text 5\nINCLUDE other.deh\n", {}, std::nullopt, {1, 2}},
      // 59 characters of text over 21 lines: counting their CRs would end the block 20 bytes
      // early, on its last line.
      {"a Text block's lengths do not count CRs",
       "Doom version = 19\r\nText 59 0\r\n"
       "x\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\n"
       "Doom version = 2021\r\n[STRINGS]\r\nHUSTR_1 = One\r\n",
       {{"MAP01", titled("One")}},
       19,
       {}},
  };
  for (const DehackedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DehackedFindings found = readDehacked(c.text);
    EXPECT_EQ(found.titles, c.titles);
    // Both sides are optionals, so a case that expects no version fails if the reader reports any
    // number.
    EXPECT_EQ(found.doomVersion, c.version);
    EXPECT_EQ(warningLines(found.warnings), c.warningLines);
  }
}

// One text with three traps: a key that belongs to a Frame, a Thing line without an empty line
// before it, and an ID that is no number. The strings section at the end shows that reading goes
// on after all three.
TEST(Dehacked, ThingBlocksGiveTheirNumberIdHitPointsAndBitsUntilAnEmptyLine) {
  const DehackedFindings found = readDehacked(
      "Patch File for DeHackEd v3.0\n"
      "\n"
      "Thing 12 (Imp)\n"
      "ID # = 20000\n"
      "Hit points = 75\n"
      "Bits = SOLID+SHOOTABLE+COUNTKILL\n"
      "\n"
      "Frame 185\n"
      "Hit points = 5\n"  // a Frame's key, not the imp's
      "\n"
      "Thing 2\n"
      "Bits = 0x400006\n"
      "Initial frame = 174\n"
      "Thing 300 (extra)\n"  // no empty line before it: skipped, as dsda-doom skips it,
      "ID # = notanumber\n"  // and the keys after it are the zombieman's
      "Hit points = 7\n"
      "\n"
      "[STRINGS]\n"
      "HUSTR_1 = Entry\n");
  // Thing 2 has no ID, as its only ID line could not be read, and takes 7 hit points from the
  // lines after "Thing 300". There is no entry for 300. The imp keeps 75, since the 5 belongs to
  // the Frame block.
  EXPECT_EQ(found.things, (std::vector<DehackedThing>{{12, 20000, 75, 0x400006}, {2, std::nullopt, 7, 0x400006}}));
  EXPECT_EQ(found.titles.at("MAP01").title, "Entry");
  // ASSERT, because the next check indexes the list and must not run when it is empty.
  ASSERT_EQ(found.warnings.size(), 1u);
  EXPECT_NE(found.warnings[0].find("line 15: Thing 2 ID # 'notanumber' is not a number"), std::string::npos)
      << found.warnings[0];
}

// The value is read either as one number or as names whose bits are put together. SOLID is 0x2,
// SHOOTABLE 0x4 and COUNTKILL 0x400000, which gives the 0x400006 of several cases, 4194310 in
// decimal.
TEST(Dehacked, ThingBitsAreANumberOrMnemonicsJoinedAnyWay) {
  struct Case {
    const char* value;
    std::uint32_t bits;
    std::size_t warnings;
  };
  // A negative decimal stands for the same 32 bits read as unsigned, so -2147483648 is the top bit
  // alone. An unknown name costs one warning and the names beside it still count: SOLID+NOSUCHFLAG
  // keeps 0x2.
  const Case cases[] = {
      {"4194310", 0x400006, 0},
      {"0x800001", 0x800001, 0},
      {"-2147483648", 0x80000000u, 0},
      {"SPECIAL+COUNTITEM", 0x800001, 0},
      {"solid | shootable,countkill", 0x400006, 0},
      {"SOLID SHOOTABLE\tCOUNTKILL", 0x400006, 0},
      {"FRIEND+NOTDMATCH", 0x42000000, 0},
      {"SOLID+NOSUCHFLAG", 0x2, 1},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because the parser writes into the caller's list and the size
    // checked below must be this value's own.
    std::vector<std::string> warnings;
    EXPECT_EQ(parseThingBits(c.value, warnings), c.bits) << c.value;
    EXPECT_EQ(warnings.size(), c.warnings) << c.value;
  }
}

// Two blocks for the same Thing are both kept, not merged into one. Whoever applies them has to go
// through them in order, so that the 2 of the later lump replaces the 1 of the earlier.
TEST(ModSurvey, ThingBlocksOfEveryDehackedInTheirOrder) {
  ModSurvey survey;
  survey.addLump("DEHACKED", "Thing 12\nHit points = 1\n");
  survey.addLump("DEHACKED", "Thing 12\nHit points = 2\n");
  ASSERT_EQ(survey.dehackedThings().size(), 2u);
  EXPECT_EQ(survey.dehackedThings()[1].hitPoints, 2);
}

// The value has to be the whole text apart from white space around it: "boom mbf" and "mbf2" each
// hold or resemble a level but give none. The warning texts are compared in full, so rewording one
// means changing it here too.
TEST(Complvl, ReadsEachValueInAnyCaseAndWarnsOfBytesAroundIt) {
  struct Case {
    const char* text;
    std::optional<CompatLevel> level;
    std::vector<std::string> warnings;
  };
  // Shared by the cases whose value is understood in spite of the white space. They give both a
  // level and a warning: the survey can tell what was meant, and also that the port will not act
  // on it.
  const std::string around = "has bytes around its value: dsda-doom ignores it";
  const std::vector<Case> cases = {
      {"vanilla", CompatLevel::Vanilla, {}},
      {" Boom\r\n", CompatLevel::Boom, {around}},
      {"MBF", CompatLevel::Mbf, {}},
      {"mbf21\n", CompatLevel::Mbf21, {around}},
      {"zdoom", std::nullopt, {"value 'zdoom' is none of vanilla, boom, mbf, mbf21; skipped"}},
      {"", std::nullopt, {"value '' is none of vanilla, boom, mbf, mbf21; skipped"}},
      {"boom mbf", std::nullopt, {"value 'boom mbf' is none of vanilla, boom, mbf, mbf21; skipped"}},
      {"mbf2", std::nullopt, {"value 'mbf2' is none of vanilla, boom, mbf, mbf21; skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ComplvlFindings found = readComplvl(c.text);
    EXPECT_EQ(found.level, c.level);
    EXPECT_EQ(found.warnings, c.warnings);
  }
}

// The level alone does not settle the number. Vanilla and limit-removing maps take it from the
// IWAD, while Boom, MBF and MBF21 have fixed ones whatever the IWAD is.
TEST(Complvl, PortComplevelFollowsTheLevelAndTheIwad) {
  struct Case {
    CompatLevel level;
    std::optional<Game> iwad;
    std::optional<std::string> gameinfo;
    std::optional<int> complevel;
  };
  // For the two lowest levels Doom gives 3, Doom 2 gives 2 and an unknown IWAD also gives 2. The
  // file name in GAMEINFO goes before the game: Plutonia and TNT count as Doom 2 yet need 4, and
  // the name is matched without its folder and in any case. UDMF and ZDoom have no number, so the
  // result is empty rather than some default.
  const std::vector<Case> cases = {
      {CompatLevel::Vanilla, Game::Doom, std::nullopt, 3},
      {CompatLevel::LimitRemoving, Game::Doom2, std::nullopt, 2},
      {CompatLevel::Vanilla, std::nullopt, std::nullopt, 2},
      {CompatLevel::Vanilla, Game::Doom2, "IWADS/Plutonia.WAD", 4},
      {CompatLevel::LimitRemoving, Game::Doom2, "tnt.wad", 4},
      {CompatLevel::Boom, Game::Doom, std::nullopt, 9},
      {CompatLevel::Mbf, std::nullopt, std::nullopt, 11},
      {CompatLevel::Mbf21, Game::Doom2, std::nullopt, 21},
      {CompatLevel::Udmf, Game::Doom2, std::nullopt, std::nullopt},
      {CompatLevel::Zdoom, Game::Doom2, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The level name alone would not tell the cases apart, since Vanilla stands in three of them,
    // so the GAMEINFO name is added, or "-" where there is none.
    SCOPED_TRACE(std::string(compatLevelName(c.level)) + " " + c.gameinfo.value_or("-"));
    EXPECT_EQ(portComplevel(c.level, c.iwad, c.gameinfo), c.complevel);
  }
}

// The strings are spread so that each key tells one step of the lookup order: D shows [*] before
// enu, C shows enu before en, B shows en before default. E is also set under [de], which is not
// consulted, so the default text comes back.
TEST(Language, SectionsInLookupOrderAndTheLaterLumpWins) {
  LanguageTables tables;
  const std::vector<std::string> warnings = readLanguage(
      "[default]\nA = \"default a\";\nB = \"default b\";\nE = \"default e\";\n"
      "[en]\nB = \"en b\";\nC = \"en c\";\n"
      "[enu fr]\nC = \"enu c\";\nD = \"enu d\";\n"
      "[*]\nD = \"any d\";\n"
      "[de]\nE = \"de e\";\n"
      "[enu]\n$ifgame(doom2) F = \"F \" /* joined */ \"two\";\nG \"no equals\";\nH = \"no semicolon\"\n",
      tables);
  // Read into the same tables, as a second LANGUAGE lump would be. It replaces A within the
  // default section and leaves every other string of the first call as it was.
  readLanguage("[default]\nA = \"later default a\";\n", tables);
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"a", "later default a"}, {"B", "en b"},  {"c", "enu c"},      {"D", "any d"},
      {"E", "default e"},       {"F", "F two"}, {"G", std::nullopt}, {"H", "no semicolon"},
  };
  // Keys are looked up in any letter case. F is two quoted pieces joined with nothing added, the
  // space being part of the first. G has no '=' and is dropped, while H lacks just its ';' and is
  // still kept.
  for (const auto& [key, text] : cases) EXPECT_EQ(lookUpLanguage(tables, key), text) << key;
  // A statement that cannot be read is skipped through its ';', and only it.
  EXPECT_EQ(warnings, (std::vector<std::string>{"line 17: string 'G' without '='; skipped",
                                                "line 18: string 'H' without its ';'"}));
}

// Only the IWAD key is wanted, but the others have to be stepped over correctly, lists with commas
// included. The value may stand without quotes, and a key inside a comment does not count.
TEST(Gameinfo, ReadsTheIwadKey) {
  struct Case {
    const char* text;
    std::optional<std::string> iwad;
    std::size_t warnings;
  };
  const std::vector<Case> cases = {
      {"// ZDoom's GAMEINFO\nLOAD = \"a.wad\", \"b.wad\"\nIWAD = \"Freedoom2.wad\"\nSTARTUPTITLE = \"x\"\n",
       "Freedoom2.wad", 0},
      {"iwad = doom.wad\nstartupcolors = \"ff0000\", \"000000\"", "doom.wad", 0},
      {"/* IWAD = \"doom.wad\" */ STARTUPTYPE = Strife", std::nullopt, 0},
      {"IWAD \"doom2.wad\"\nIWAD =\n", std::nullopt, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const GameinfoFindings found = readGameinfo(c.text);
    EXPECT_EQ(found.iwad, c.iwad);
    EXPECT_EQ(found.warnings.size(), c.warnings);
  }
}

// Three kinds of evidence, tried in order: the IWAD that GAMEINFO names, the things that one game
// alone defines, and the form of the level names. Each result carries the one line of evidence
// that decided it, or that says why nothing did.
TEST(IwadGuess, GameinfoDecidesElseTheLevelNames) {
  struct Case {
    std::optional<std::string> iwad;
    std::vector<std::string> levels;
    std::optional<Game> guess;
    const char* evidence;
    // Empty unless a case sets it, so the cases without counts are settled by GAMEINFO or the
    // level names.
    OneGameThings things{};
  };
  // The counts are added up to judge the share: 30 + 412 + 8 is 450, and 412 is over half. {2, 2,
  // 0} is an even split and falls through to the levels. In {5, 2, 2} the first count has the
  // majority, 5 of 9, and the levels decide all the same. Names such as START, EM1 and MAPX speak
  // for neither form. The folder before an IWAD's name may be split off by either kind of slash.
  const std::vector<Case> cases = {
      {"Freedoom2.wad", {}, Game::Doom2, "GAMEINFO IWAD Freedoom2.wad"},
      {"DOOM.WAD", {"MAP01"}, Game::Doom, "GAMEINFO IWAD DOOM.WAD"},
      {"iwads/tnt.wad", {}, Game::Doom2, "GAMEINFO IWAD iwads/tnt.wad"},
      {"C:\\games\\DoomU.wad", {}, Game::Doom, "GAMEINFO IWAD C:\\games\\DoomU.wad"},
      {"freedm.wad", {}, Game::Doom2, "GAMEINFO IWAD freedm.wad"},
      {"heretic.wad", {"E1M1"}, Game::Heretic, "GAMEINFO IWAD heretic.wad"},
      {"Blasphemer.WAD", {}, Game::Heretic, "GAMEINFO IWAD Blasphemer.WAD"},
      {"iwads/hexdd.wad", {"MAP01"}, Game::Hexen, "GAMEINFO IWAD iwads/hexdd.wad"},
      // GAMEINFO wins over the things; without it, more than half of the one-game things decide.
      {"doom2.wad", {}, Game::Doom2, "GAMEINFO IWAD doom2.wad", {0, 400, 0}},
      {std::nullopt, {"E1M1"}, Game::Heretic, "things only heretic defines: 412 of 450", {30, 412, 8}},
      {std::nullopt, {"MAP01"}, Game::Hexen, "things only hexen defines: 3 of 5", {1, 1, 3}},
      {std::nullopt, {"E1M1"}, Game::Doom, "levels ExMy only", {2, 2, 0}},  // half is not more than half
      {std::nullopt, {"MAP01"}, Game::Doom2, "levels MAPxx only", {5, 2, 2}},
      {"doom2", {}, std::nullopt, "GAMEINFO IWAD doom2"},
      {std::nullopt, {"E1M1", "e2m3", "START"}, Game::Doom, "levels ExMy only"},
      {std::nullopt, {"MAP01", "map33"}, Game::Doom2, "levels MAPxx only"},
      {std::nullopt, {"E1M1", "MAP01"}, std::nullopt, "levels ExMy and MAPxx"},
      {std::nullopt, {"START", "EM1", "MAPX"}, std::nullopt, "no ExMy or MAPxx levels"},
      {std::nullopt, {}, std::nullopt, "no ExMy or MAPxx levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evidence);
    const IwadGuess g = guessIwad(c.iwad, c.levels, c.things);
    EXPECT_EQ(g.guess, c.guess);
    // The evidence is compared as a list of exactly one line, so a second reason added to it would
    // fail here.
    EXPECT_EQ(g.evidence, std::vector<std::string>{c.evidence});
  }
}

// The lumps are added in an order that is not their precedence, weakest first, and the texts are
// short marks such as Z1 or D2, so a wrong choice shows at once which lump it came from.
TEST(TitlePrecedence, FirstSourceWithATitleWinsAndLaterLumpsReplaceEarlierOnes) {
  ModSurvey survey;
  survey.addLump("DEHACKED", "[STRINGS]\nHUSTR_1 = D1\nHUSTR_2 = D2\nHUSTR_3 = D3\nHUSTR_4 = D4\nHUSTR_6 = D6\n");
  survey.addLump("MAPINFO", "map MAP01 \"M1\"\nmap MAP02 \"M2\"\nmap MAP03 lookup \"HUSTR_3\"\nmap MAP07 \"M7\"\n");
  survey.addLump("ZMAPINFO", "map MAP01 \"Z1\" { }\nmap MAP02 lookup \"HUSTR_2\" { }\nmap MAP07 \"Z7\" { }\n");
  survey.addLump("UMAPINFO", "MAP MAP01 { levelname = \"U1\" }\nMAP MAP04 { next = \"MAP05\" }\n");
  // A second DEHACKED, named in small letters, with one string. It replaces HUSTR_6 and leaves D2,
  // D3 and D4 of the first in force, so the lumps are merged key by key and not swapped as a
  // whole.
  survey.addLump("dehacked", "[STRINGS]\nHUSTR_6 = Later D6\n");
  struct Case {
    const char* map;
    // Empty for a map that no lump gives a title. MAP05 is such a one: it appears only as the
    // value of MAP04's next, and that does not name it as a map.
    std::optional<ChosenTitle> title;
  };
  // MAP02 shows that a lookup settles the matter at its own rank: ZMAPINFO's key leads to D2, and
  // MAPINFO's plain "M2" is not reached. An entry without any title, as UMAPINFO has for MAP04, is
  // passed over instead and the search goes on. The source reported is where the text was found,
  // so a lookup reads as Dehacked.
  const std::vector<Case> cases = {
      {"MAP01", ChosenTitle{"U1", TitleSource::Umapinfo}},       {"map01", ChosenTitle{"U1", TitleSource::Umapinfo}},
      {"MAP02", ChosenTitle{"D2", TitleSource::Dehacked}},  // ZMAPINFO's lookup of HUSTR_2
      {"MAP03", ChosenTitle{"D3", TitleSource::Dehacked}},  // MAPINFO's lookup of HUSTR_3
      {"MAP04", ChosenTitle{"D4", TitleSource::Dehacked}},  // UMAPINFO names it without a title
      {"MAP06", ChosenTitle{"Later D6", TitleSource::Dehacked}}, {"MAP05", std::nullopt},
      {"MAP07", ChosenTitle{"Z7", TitleSource::Zmapinfo}},  // ZMAPINFO before MAPINFO, wherever they stand
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    EXPECT_EQ(survey.title(c.map), c.title);
  }
  EXPECT_EQ(titleSourceName(TitleSource::Zmapinfo), "ZMAPINFO");
}

// Each list of names is run twice, through the counter itself and through the survey, and both
// must agree. This ties the survey's short way for ordinary lumps to the full one.
TEST(Namespaces, CountsLumpsBetweenTheirMarkers) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    NamespaceCounts counts;
  };
  // Counts left out of an initializer are zero and are compared too, so a lump counted in the
  // wrong namespace fails. In the nested case A and B are both sprites and B is also a flat, which
  // gives 2 and 1, with the markers themselves uncounted. DSPSTART and KEEND0 have no underscore
  // before START or END, so with "a" they make three sprites.
  const std::vector<Case> cases = {
      {"sprites", {"PLAYPAL", "S_START", "TROOA1", "TROOB1", "S_END", "MAP01"}, {.sprites = 2}},
      {"doubled markers mix with single ones", {"SS_START", "A", "S_END", "B"}, {.sprites = 1}},
      {"nested patch markers are not counted",
       {"P_START", "P1_START", "W1", "W2", "P1_END", "P2_START", "W3", "P2_END", "P_END"},
       {.patches = 3}},
      {"a START without its END counts to the end", {"F_START", "A", "B", "C"}, {.flats = 3}},
      {"an END without its START is ignored", {"S_END", "A", "F_END", "B"}, {}},
      {"flats, textures and hires",
       {"FF_START", "F1", "FF_END", "TX_START", "T1", "TX_END", "HI_START", "H1", "H2", "HI_END"},
       {.flats = 1, .textures = 1, .hires = 2}},
      {"a lump counts in every namespace open",
       {"S_START", "A", "F_START", "B", "F_END", "S_END"},
       {.sprites = 2, .flats = 1}},
      {"names in any case; names that only hold START or END",
       {"s_start", "a", "DSPSTART", "KEEND0", "s_end"},
       {.sprites = 3}},
      {"a second START while open changes nothing", {"P_START", "A", "PP_START", "B", "P_END", "C"}, {.patches = 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamespaceCounter counter;
    // Order matters to the counter: whether a lump counts depends on the markers that came before
    // it.
    for (const std::string& name : c.names) counter.addLump(name);
    EXPECT_EQ(counter.counts(), c.counts);
    // The survey as the probe feeds it: an ordinary lump only counts, without its name.
    ModSurvey survey;
    for (const std::string& name : c.names) {
      // Zero-filled, as copy writes no NUL: shorter names are padded the way a WAD directory pads
      // them, and an eight-character one such as P1_START fills the array with no end mark.
      char entryName[8] = {};
      name.copy(entryName, sizeof entryName);
      // An ordinary lump still has to be reported, or the open namespaces would miss it. Markers
      // and lumps of note must go the other way, since addOrdinaryLump takes no name and could not
      // act on them.
      if (ModSurvey::isOrdinaryLump(veldrun::packedLumpName(entryName)))
        survey.addOrdinaryLump();
      else
        survey.addLump(name);
    }
    EXPECT_EQ(survey.facts({}).namespaces, c.counts);
  }
  // A_B is neither a marker nor a lump of note and is refused all the same. That costs no more
  // than the longer way through addLump, whereas a wrong yes for a real marker would lose its name
  // and upset the counts.
  for (const char* name : {"S_START", "ss_end", "DEHACKED", "playpal", "A_B"})
    EXPECT_FALSE(ModSurvey::isOrdinaryLump(veldrun::packedName(name))) << name;
  for (const char* name : {"THINGS", "TROOA1", "MAP01", "", "DSPSTART"})
    EXPECT_TRUE(ModSurvey::isOrdinaryLump(veldrun::packedName(name))) << name;
}

// In an archive the top folder takes the place of the markers. Files in subfolders count, as
// patches/sub/P.png does. The folder entry "flats/" itself does not, nor does a root file like
// textures.txt or SPRITES, which has no folder before it.
TEST(Namespaces, CountsArchiveMembersByFolder) {
  NamespaceCounter counter;
  for (const char* path : {"sprites/TROOA1.png", "Sprites/TROOB1.png", "flats/", "flats/F1.png", "patches/sub/P.png",
                           "maps/MAP01.wad", "textures.txt", "hires/a/b.png", "SPRITES"})
    counter.addArchiveMember(path);
  EXPECT_EQ(counter.counts(), (NamespaceCounts{.sprites = 2, .flats = 1, .patches = 1, .hires = 1}));
}

// The facts keep several things apart that all speak of compatibility: what the file declares,
// what its lumps show, and extras that are worth telling but prove no level.
TEST(ModSurvey, NamesLumpsOfNoteAndTheFilesOwnCompatEvidence) {
  ModSurvey survey;
  for (const char* name : {"ENDOOM", "PLAYPAL", "DECORATE", "SWITCHES", "MAP01", "THINGS"}) survey.addLump(name);
  survey.addLump("COMPLVL", "mbf");
  survey.addLump("DEHACKED", "Doom version = 2021\n");
  survey.addLump("DECORATE");
  survey.addLump("GAMEINFO", "IWAD = \"doom2.wad\"");
  // Chosen to disagree with the IWAD that GAMEINFO names, so that the guess shows which of the two
  // wins.
  const std::vector<std::string> levels = {"E1M1"};
  const ModFacts facts = survey.facts(levels);
  // The order is that of the fixed list and not of the calls above, where ENDOOM came first.
  // DECORATE was added twice and stands once, and MAP01 and THINGS are left out.
  EXPECT_EQ(facts.lumpsOfNote,
            (std::vector<std::string>{"DEHACKED", "COMPLVL", "GAMEINFO", "DECORATE", "SWITCHES", "PLAYPAL", "ENDOOM"}));
  // COMPLVL declares, GAMEINFO is an extra, and DECORATE is evidence only where a map spawns a
  // thing it alone defines: none of them is evidence here.
  const std::vector<CompatEvidence> expected = {
      {CompatLevel::Boom, "SWITCHES lump"},
      {CompatLevel::Mbf21, "DEHACKED Doom version 2021"},
  };
  EXPECT_EQ(facts.compat, expected);
  // The highest of the evidence, Mbf21, lies above the Mbf that COMPLVL declares. Neither changes
  // the other: both are reported as they are.
  EXPECT_EQ(highestCompatLevel(facts.compat), CompatLevel::Mbf21);
  EXPECT_EQ(facts.extras, (std::vector<std::string>{"DECORATE lump", "GAMEINFO lump"}));
  EXPECT_EQ(facts.declared, CompatLevel::Mbf);
  EXPECT_EQ(facts.iwad.guess, Game::Doom2);  // GAMEINFO over the ExMy level
  EXPECT_EQ(facts.dehackedVersion, 2021);
  EXPECT_TRUE(facts.warnings.empty());
}

TEST(ModSurvey, OnlyTheLastComplvlCountsAndBadTextWarnsUnderItsLumpName) {
  ModSurvey survey;
  survey.addLump("COMPLVL", "boom");
  survey.addLump("SWITCHES");
  survey.addLump("COMPLVL", "vanilla");
  survey.addLump("DEHACKED", "Doom version = 21\n");
  std::string junk;
  // Each line gives one warning, so 25 is more than the survey keeps for one lump, and the cut can
  // be seen below.
  for (int i = 0; i < 25; ++i) junk += "junk\n";
  survey.addLump("UMAPINFO", junk);
  survey.addLump("COMPLVL", "zdoom");
  const ModFacts facts = survey.facts({});
  // SWITCHES is the one piece of evidence. Doom version 21 is recorded but shows no level, unlike
  // the 2021 of the test above, and the words in the COMPLVL lumps are declarations and not
  // evidence.
  EXPECT_EQ(facts.compat, (std::vector<CompatEvidence>{{CompatLevel::Boom, "SWITCHES lump"}}));
  EXPECT_EQ(facts.dehackedVersion, 21);
  ASSERT_EQ(facts.warnings.size(), 22u);
  EXPECT_EQ(facts.warnings[0], "UMAPINFO line 1: unexpected 'junk' outside a MAP block skipped");
  EXPECT_EQ(facts.warnings[19].rfind("UMAPINFO line 20: ", 0), 0u);
  EXPECT_EQ(facts.warnings[20], "UMAPINFO 5 more warnings left out");
  EXPECT_EQ(facts.warnings[21], "COMPLVL value 'zdoom' is none of vanilla, boom, mbf, mbf21; skipped");
  EXPECT_EQ(highestCompatLevel(facts.compat), CompatLevel::Boom);
  EXPECT_EQ(facts.declared, std::nullopt);  // the last COMPLVL, the one read, declares nothing
}

// A member at the root is taken for a lump by its name without folder and extension, in any letter
// case: zmapinfo.txt is ZMAPINFO and Decorate.dec is DECORATE. A mapinfo.txt in a subfolder is not
// one, so it is missing from the lumps of note. The sprite counts by its folder.
TEST(ModSurvey, ReadsArchiveRootMembersAsLumps) {
  ModSurvey survey;
  survey.addArchiveMember("zmapinfo.txt", "map MAP01 \"Archive One\" { }");
  survey.addArchiveMember("Decorate.dec");
  survey.addArchiveMember("sprites/TROOA1.png");
  survey.addArchiveMember("maps/MAP01.wad");
  survey.addArchiveMember("sub/mapinfo.txt", "map MAP01 \"Not at the root\"");
  EXPECT_EQ(survey.title("MAP01"), (ChosenTitle{"Archive One", TitleSource::Zmapinfo}));
  const ModFacts facts = survey.facts({});
  EXPECT_EQ(facts.lumpsOfNote, (std::vector<std::string>{"ZMAPINFO", "DECORATE"}));
  EXPECT_EQ(facts.namespaces, NamespaceCounts{.sprites = 1});
  EXPECT_EQ(facts.compat, std::vector<CompatEvidence>{});
  EXPECT_EQ(facts.extras, (std::vector<std::string>{"ZMAPINFO lump", "DECORATE lump"}));
}

// The Freedoom WADs as Debian ships them (0.12.1): their DEHACKED and ZMAPINFO lumps
// read from the WAD's directory, every lump name fed to the survey.
struct SurveyedWad {
  // Kept next to its facts because titles are asked of the survey itself, map by map, and are not
  // part of ModFacts.
  ModSurvey survey;
  // In directory order, gathered while the lumps go by.
  std::vector<std::string> levels;
  // Taken once, after the last lump, so it covers the whole directory.
  ModFacts facts;
};

std::optional<SurveyedWad> surveyRealWad(const char* file) {
  const std::filesystem::path path = veldrun::test::realWadFolder() / file;
  // An absent file is an empty result and no failure; the macro below decides what that means for
  // the test.
  if (!std::filesystem::exists(path)) return std::nullopt;
  const std::string bytes = veldrun::test::readFile(path);
  SurveyedWad wad;
  EXPECT_GE(bytes.size(), veldrun::wadHeaderSize);
  // EXPECT only records the failure, so the function has to leave by itself before it reads the
  // header fields at bytes 4 and 8. It returns a value with an empty survey, not nullopt, so that
  // the test fails instead of being skipped.
  if (bytes.size() < veldrun::wadHeaderSize) return wad;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // A WAD header is a four-byte mark, then the number of lumps, then the offset of the directory,
  // both little-endian.
  const std::uint32_t count = veldrun::readLittle32(data + 4);
  const std::uint32_t offset = veldrun::readLittle32(data + 8);
  std::string previous;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Worked out in 64 bits, so that a large offset or count in the header cannot wrap round to a
    // small position that looks valid.
    const std::uint64_t at = offset + std::uint64_t{i} * veldrun::directoryEntrySize;
    EXPECT_LE(at, bytes.size() - veldrun::directoryEntrySize);
    // The check before it notes the failure but does not stop the loop; this does, at the first
    // entry that would reach past the end.
    if (at > bytes.size() - veldrun::directoryEntrySize) break;
    unsigned char raw[veldrun::directoryEntrySize];
    std::memcpy(raw, data + at, sizeof raw);
    const veldrun::DirectoryEntry entry = veldrun::decodeDirectoryEntry(raw);
    // A lump name of full length has no NUL after it, so the length is bounded by the size of the
    // field. Without the bound the string would run on past the name.
    const std::string name(entry.name, strnlen(entry.name, veldrun::lumpNameSize));
    // The survey itself says which lumps it wants the text of. All others are passed by name
    // alone, which is enough for the namespaces and the lumps of note.
    if (ModSurvey::readsText(name)) {
      EXPECT_LE(entry.size, bytes.size() - entry.filePos);
      wad.survey.addLump(name, std::string_view(bytes).substr(entry.filePos, entry.size));
    } else {
      wad.survey.addLump(name);
    }
    // In a map of the classic format THINGS follows directly on the lump that names the map, so
    // the name remembered from the round before is the level's. This is why previous is set at the
    // end of the loop and not before this test.
    if (name == "THINGS") wad.levels.push_back(previous);
    previous = name;
  }
  // Has to wait for the end of the walk: the IWAD guess needs the complete list of levels.
  wad.facts = wad.survey.facts(wad.levels);
  return wad;
}

// Absent WADs skip the test, except in CI, where the packages are installed.
#define SURVEY_OR_SKIP(wad, file)                                                      \
  const std::optional<SurveyedWad> wad = surveyRealWad(file);                          \
  if (!wad) {                                                                          \
    if (veldrun::test::runByCi()) FAIL() << file << " is missing";                     \
    GTEST_SKIP() << file << " is not installed (Debian packages freedoom and freedm)"; \
  }

TEST(RealWads, Freedoom2TakesItsTitlesFromDehacked) {
  // The macro declares wad and may leave the test with a failure or a skip, so it has to stand in
  // the test body itself, ahead of everything that uses wad.
  SURVEY_OR_SKIP(wad, "freedoom2.wad");
  EXPECT_EQ(wad->survey.title("MAP01"), (ChosenTitle{"MAP01: Hydroelectric Plant", TitleSource::Dehacked}));
  EXPECT_EQ(wad->survey.title("MAP32"), (ChosenTitle{"MAP32: Not Sure", TitleSource::Dehacked}));
  EXPECT_EQ(wad->facts.iwad.guess, Game::Doom2);
  EXPECT_EQ(wad->facts.iwad.evidence, std::vector<std::string>{"levels MAPxx only"});
  EXPECT_EQ(wad->facts.lumpsOfNote, (std::vector<std::string>{"DEHACKED", "PLAYPAL", "COLORMAP", "ENDOOM"}));
  // Exact counts of the packaged release. Another release of the WAD may well need new numbers
  // here, without any change in the counter.
  EXPECT_EQ(wad->facts.namespaces, (NamespaceCounts{.sprites = 1461, .flats = 233, .patches = 993}));
  EXPECT_TRUE(wad->facts.compat.empty());
  EXPECT_EQ(wad->facts.dehackedVersion, 19);
  // The message after << is put together only when the check fails, which is when the list has a
  // first warning, so front() is not called on an empty one.
  EXPECT_TRUE(wad->facts.warnings.empty()) << wad->facts.warnings.front();
}

TEST(RealWads, FreedmMap30HasALookupTitleSoDehackedGivesIt) {
  SURVEY_OR_SKIP(wad, "freedm.wad");
  // The whole ZMAPINFO table is one entry, a key without a text. MAP30 therefore reaches DEHACKED
  // through its lookup, while MAP01, which the table does not name, gets there by falling through.
  EXPECT_EQ(wad->survey.titleTables().zmapinfo, (MapTitles{{"MAP30", lookedUp("HUSTR_30")}}));
  EXPECT_EQ(wad->survey.title("MAP30"), (ChosenTitle{"DM30: Last Man Standing", TitleSource::Dehacked}));
  EXPECT_EQ(wad->survey.title("MAP01"), (ChosenTitle{"DM01: Tech Test", TitleSource::Dehacked}));
  EXPECT_EQ(wad->facts.iwad.guess, Game::Doom2);
  EXPECT_TRUE(wad->facts.compat.empty());
  // ZMAPINFO is listed as an extra and brings no compat evidence, which the empty compat list
  // above confirms.
  EXPECT_EQ(wad->facts.extras, std::vector<std::string>{"ZMAPINFO lump"});
  EXPECT_EQ(wad->facts.namespaces, (NamespaceCounts{.sprites = 1461, .flats = 233, .patches = 997}));
  EXPECT_TRUE(wad->facts.warnings.empty()) << wad->facts.warnings.front();
}

TEST(RealWads, Freedoom1IsForDoom) {
  SURVEY_OR_SKIP(wad, "freedoom1.wad");
  EXPECT_EQ(wad->survey.title("E1M1"), (ChosenTitle{"C1M1: Outer Prison", TitleSource::Dehacked}));
  EXPECT_EQ(wad->facts.iwad.guess, Game::Doom);
  EXPECT_EQ(wad->facts.iwad.evidence, std::vector<std::string>{"levels ExMy only"});
  EXPECT_EQ(wad->facts.namespaces, (NamespaceCounts{.sprites = 848, .flats = 233, .patches = 992}));
  // Four episodes of nine maps each. As levels holds the name before each THINGS lump, this also
  // checks that the walk reached every map.
  EXPECT_EQ(wad->levels.size(), 36u);
  EXPECT_TRUE(wad->facts.warnings.empty()) << wad->facts.warnings.front();
}

// --- The release's text file ---

std::string fieldOr(const std::optional<Readme>& readme, ReadmeField field) {
  if (!readme) return "(no readme)";
  return (*readme)[field].value_or("(absent)");
}

// Text files written as real ones are: the full template, odd spacing and continuations, a
// field over several lines, code page 437 boxes, and text that is no template at all.
TEST(ReadmeText, FieldsOfTextsWrittenAsRealOnesAre) {
  const std::string full =
      "===========================================================================\r\n"
      "Advanced engine needed  : Boom compatible\r\n"
      "===========================================================================\r\n"
      "Title                   : Hangar Redux\r\n"
      "Filename                : hangarx.wad\r\n"
      "Release date            : 12/03/1999\r\n"
      "Author                  : A. Mapper\r\n"
      "Email Address           : a@example.org\r\n"
      "\r\n"
      "Description             : A remake of the first map,\r\n"
      "                          bigger and meaner.\r\n"
      "\r\n"
      "                          Now with a secret.\r\n"
      "Additional Credits to   : id Software\r\n"
      "===========================================================================\r\n"
      "* What is included *\r\n"
      "New levels              : 1\r\n"
      "* Play Information *\r\n"
      "Game                    : DOOM\r\n"
      "Map #                   : E1M1\r\n"
      "Single Player           : Designed for\r\n"
      "Cooperative 2-4 Player  : Yes\r\n"
      "Deathmatch 2-4 Player   : No\r\n"
      "Difficulty Settings     : Yes\r\n"
      "* Construction *\r\n"
      "Base                    : New from scratch\r\n"
      "Build Time              : 3 weeks\r\n"
      "Editor(s) used          : DoomBuilder 2\r\n"
      "Known Bugs              : none\r\n"
      "May Not Run With        : n/a\r\n"
      "Tested With             : -\r\n"
      "* Copyright / Permissions *\r\n"
      "Authors MAY use the contents of this file as a base for modification.\r\n";
  // The labels in the text are longer than the field names: "Additional Credits to" fills Credits,
  // "Map #" fills Maps, and "Cooperative 2-4 Player" fills Cooperative.
  const auto readme = readReadme(full);
  // Stops here when the text is not recognised, since each check after it would then fail for the
  // same reason.
  ASSERT_TRUE(readme);
  EXPECT_EQ(fieldOr(readme, ReadmeField::Title), "Hangar Redux");
  EXPECT_EQ(fieldOr(readme, ReadmeField::Email), "a@example.org");
  // Continuation lines, indented and after a blank line, joined by one space; the separator ends it.
  EXPECT_EQ(fieldOr(readme, ReadmeField::Description),
            "A remake of the first map, bigger and meaner. Now with a secret.");
  EXPECT_EQ(fieldOr(readme, ReadmeField::Credits), "id Software");
  EXPECT_EQ(fieldOr(readme, ReadmeField::Maps), "E1M1");
  EXPECT_EQ(fieldOr(readme, ReadmeField::Cooperative), "Yes");
  EXPECT_EQ(fieldOr(readme, ReadmeField::Deathmatch), "No");
  // A "*" heading ends the field before it: the permissions are not the tester's.
  EXPECT_EQ(fieldOr(readme, ReadmeField::TestedWith), "-");
  // Words such as "none", "n/a" and "-" come back as written. The reader does not turn them into
  // an absent field, so whoever shows the fields has to judge them.
  EXPECT_EQ(fieldOr(readme, ReadmeField::KnownBugs), "none");
  EXPECT_EQ(fieldOr(readme, ReadmeField::MayNotRunWith), "n/a");

  const std::string odd =
      "Title: Tight Spacing\n"
      "  author   :   Two  Spaces  \n"
      "game :doom2\n"
      "Editor(s) used          : SLADE 3,\n"
      "                          Ultimate Doom Builder,\n"
      "zdbsp\n"
      "Build time              : a weekend\n";
  // Labels are matched in any letter case, with any space before the colon or none. Space at both
  // ends of a value is cut, but the double space inside "Two  Spaces" stays; just the joins
  // between lines are made one space wide.
  const auto oddReadme = readReadme(odd);
  ASSERT_TRUE(oddReadme);
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::Title), "Tight Spacing");
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::Author), "Two  Spaces");
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::Game), "doom2");
  // The lines that continue it, indented or not, until the next field line.
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::Editors), "SLADE 3, Ultimate Doom Builder, zdbsp");
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::BuildTime), "a weekend");
  // The text has no such line, so the field is absent and not an empty string.
  EXPECT_EQ(fieldOr(oddReadme, ReadmeField::Filename), "(absent)");

  // Code page 437, as DOS editors wrote it: boxes and an accent, not valid UTF-8.
  const std::string dos =
      "\xC9\xCD\xCD\xCD\xCD\xBB\r\n"
      "\xBA Title  : Caf\x82 Doom\r\n"
      "Title                   : Caf\x82 Doom\r\n"
      "Author                  : Ren\x82\r\n"
      "Description             : \xB0\xB1\xB2 blocks \xDB\r\n";
  // In code page 437 the byte 0x82 is an accented e. Followed by a space it cannot be UTF-8, being
  // a continuation byte with nothing before it, and that tells the two encodings apart. The UTF-8
  // text further down must come through unchanged, with the mark at its start not taken as part of
  // the first label.
  const auto dosReadme = readReadme(dos);
  ASSERT_TRUE(dosReadme);
  EXPECT_EQ(fieldOr(dosReadme, ReadmeField::Title), "Caf\u00e9 Doom");
  EXPECT_EQ(fieldOr(dosReadme, ReadmeField::Author), "Ren\u00e9");
  EXPECT_EQ(fieldOr(dosReadme, ReadmeField::Description), "\u2591\u2592\u2593 blocks \u2588");
  // The same text in UTF-8 stays as it is.
  EXPECT_EQ(fieldOr(readReadme("\xEF\xBB\xBFTitle : Caf\u00e9\nAuthor : x\nGame : Doom\n"), ReadmeField::Title),
            "Caf\u00e9");

  // Not the template: notes and a DEHACKED state list, with colons, but not three field lines.
  EXPECT_FALSE(readReadme("Fire state: 1\nReady state: 2\nThis WAD needs: MBF21\n"));
  // A single known field is too little to make a text the template, whereas the short UTF-8 text
  // above passes with its three.
  EXPECT_FALSE(readReadme("Title : only one\nsome words\n"));
  EXPECT_FALSE(readReadme(""));
}

TEST(ReadmeText, GameNamesOneGameOrNone) {
  // An empty string stands for no answer. A text that names two games gives none, as "Doom / Doom
  // 2" and "HEXEN: Beyond Heretic" do, and neither does Doom 64, although the word Doom is in it.
  // TNT and Plutonia count as doom2.
  const std::pair<const char*, const char*> cases[] = {
      {"DOOM", "doom"},
      {"Ultimate Doom", "doom"},
      {"Doom 2", "doom2"},
      {"DOOM II", "doom2"},
      {"doom2", "doom2"},
      {"Final Doom (TNT)", "doom2"},
      {"Plutonia", "doom2"},
      {"Heretic", "heretic"},
      {"HEXEN: Beyond Heretic", ""},
      {"Doom / Doom 2", ""},
      {"Any", ""},
      {"Doom 64", ""},
      {"Hexen", "hexen"},
  };
  for (const auto& [text, game] : cases) EXPECT_EQ(readmeGame(text).value_or(""), game) << text;
}

TEST(ReadmeText, MapNumbersAndRangesAreSpelledOut) {
  using Names = std::vector<std::string>;
  // A range is filled in, so MAP02 appears between map01 and map03, and its end may leave out the
  // prefix: "MAP07-09" means MAP07 to MAP09. MAP1 is padded to MAP01. Names have to stand as whole
  // words, so SOMEMAP01 and E1M1X give nothing.
  const std::pair<const char*, Names> cases[] = {
      {"MAP01", {"MAP01"}},
      {"map01-map03", {"MAP01", "MAP02", "MAP03"}},
      {"MAP01 to MAP02, MAP31", {"MAP01", "MAP02", "MAP31"}},
      {"E1M1 - E1M3", {"E1M1", "E1M2", "E1M3"}},
      {"MAP07-09", {"MAP07", "MAP08", "MAP09"}},
      {"E2M8 and MAP1", {"E2M8", "MAP01"}},
      {"N/A", {}},
      {"SOMEMAP01, E1M1X", {}},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(readmeMapNames(text), names) << text;
}

}  // namespace

// --- Actor definitions ---

namespace veldrun::mods {
namespace {

// A mod's DECORATE as people write them: a monster of its own number, an imp with other
// health, a chain of three, an item that counts, a block left open before the next actor.
constexpr std::string_view modDecorate = R"(// monsters
#include "DECMONST"
ACTOR FireImp : DoomImp replaces DoomImp
{
  Health 90
  States
  {
  Missile:
    TROO EF 8 A_FaceTarget
    TROO G 6 { A_SpawnProjectile("DoomImpBall"); }
    Goto See
  }
}

actor Grunt 20010 { Health 40  Monster  +FLOORCLIP  -SOLID States { Spawn: POSS A 10 A_Look Loop } }
actor Sergeant : Grunt 20011 { Health 70 }
actor Commander : Sergeant 20012 { +BOSS Speed 12 }
actor SpiritOrb : Inventory 20020 { +COUNTITEM Inventory.Amount 1 Tag "Monster" }
actor Broken : Grunt 20030 { Health 5 States { Spawn: POSS A -1
actor AfterTheBreak : Grunt 20031 { Health 55 -COUNTKILL +FRIENDLY }
)";

// Returns the first actor of exactly that name, or null. The pointer goes into the findings' own
// list, so it holds only as long as that list is not added to.
const ActorDefinition* findActor(const ActorFindings& findings, std::string_view name) {
  for (const ActorDefinition& actor : findings.actors)
    if (actor.name == name) return &actor;
  return nullptr;
}

// The reader takes what an actor says of itself and does not work out what it inherits. States
// blocks are stepped over by their braces, with the inner ones around an action call counted as
// well.
TEST(ActorDefinitions, DecorateHeadersPropertiesAndFlagsWithTheRestSkipped) {
  ActorFindings findings;
  std::vector<std::string> includes;
  readDecorate(
      "DECORATE", modDecorate,
      [&](std::string_view name) -> std::optional<std::string> {
        // Writes down the name as the reader asks for it, so the test can check that the include
        // was requested once and without its quotes.
        includes.emplace_back(name);
        return "actor Hound : Demon 20040 { Health 200 DropItem \"Clip\" }";
      },
      findings);
  EXPECT_EQ(includes, std::vector<std::string>{"DECMONST"});
  std::vector<std::string> names;
  for (const ActorDefinition& actor : findings.actors) names.push_back(actor.name);
  // The include in its place; Broken never closes before the next actor and defines nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"Hound", "FireImp", "Grunt", "Sergeant", "Commander", "SpiritOrb",
                                             "AfterTheBreak"}));
  struct Case {
    const char* name;
    const char* parent;
    const char* replaces;
    std::optional<std::int32_t> number;
    std::optional<std::int64_t> health;
    bool monster;
    // A flag has three states: set, cleared, and not mentioned, which is {}. The last must stay
    // apart from false, because an actor that says nothing takes the flag from its parent.
    ActorFlag countKill, countItem, boss, friendly;
  };
  // Sergeant is no monster here although its parent Grunt is, and Commander has no health of its
  // own: both would come from the parent. SpiritOrb's tag is the string "Monster", which must not
  // be taken for the keyword. AfterTheBreak clears COUNTKILL, hence false where the other rows
  // have {}.
  const Case cases[] = {
      {"Hound", "Demon", "", 20040, 200, false, {}, {}, {}, {}},
      {"FireImp", "DoomImp", "DoomImp", std::nullopt, 90, false, {}, {}, {}, {}},
      {"Grunt", "", "", 20010, 40, true, {}, {}, {}, {}},
      {"Sergeant", "Grunt", "", 20011, 70, false, {}, {}, {}, {}},
      {"Commander", "Sergeant", "", 20012, std::nullopt, false, {}, {}, true, {}},
      {"SpiritOrb", "Inventory", "", 20020, std::nullopt, false, {}, true, {}, {}},
      {"AfterTheBreak", "Grunt", "", 20031, 55, false, false, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ActorDefinition* actor = findActor(findings, c.name);
    // ASSERT, because every check after it goes through the pointer.
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->language, ActorLanguage::Decorate);
    EXPECT_EQ(actor->parent, c.parent);
    EXPECT_EQ(actor->replaces, c.replaces);
    EXPECT_EQ(actor->editorNumber, c.number);
    EXPECT_EQ(actor->health, c.health);
    EXPECT_EQ(actor->monster, c.monster);
    EXPECT_EQ(actor->countKill, c.countKill);
    EXPECT_EQ(actor->countItem, c.countItem);
    EXPECT_EQ(actor->boss, c.boss);
    EXPECT_EQ(actor->friendly, c.friendly);
  }
  EXPECT_EQ(findActor(findings, "Hound")->firstDropItem, "Clip");
  ASSERT_EQ(findings.warnings.size(), 1u);
  EXPECT_EQ(findings.warnings[0], "DECORATE line 19: block of 'Broken' not closed before line 20");
}

// The text sets a Health in three places where it must not be taken over: a mixin, an extension,
// and by way of them the class RainSpawner128 itself. It also has "class<Actor>" inside a method,
// which looks like the start of a class but is code.
TEST(ActorDefinitions, ZscriptClassesTakeTheirPropertiesFromTheDefaultBlockOnly) {
  constexpr std::string_view zscript = R"(version "4.5"
#include "zscript/monsters.zs"
mixin class Glowing { default { Health 1; } }
class RainSpawner128 : Actor
{
  int interval;
  default { +NOBLOCKMAP; +NOSECTOR; Radius 128; }
  override void Tick()
  {
    class<Actor> drop = "RainDrop";
    if (interval-- <= 0) { Spawn(drop, pos); interval = 4; }
    Super.Tick();
  }
  States { Spawn: TNT1 A -1; Stop; }
}
extend class RainSpawner128 { default { Health 7; } }
class Ghoul : Zombieman replaces Zombieman
{
  Default
  {
    Health 45;
    +BOSS
    -COUNTKILL
  }
}
)";
  ActorFindings findings;
  std::vector<std::string> includes;
  readZscript(
      "ZSCRIPT", zscript,
      [&](std::string_view name) -> std::optional<std::string> {
        includes.emplace_back(name);
        // No text for this include. The reader warns and goes on, so the classes after it are
        // still found.
        return std::nullopt;
      },
      findings);
  EXPECT_EQ(includes, std::vector<std::string>{"zscript/monsters.zs"});
  // Two, as neither the mixin nor the extension is listed as an actor. The references below need
  // both entries to exist.
  ASSERT_EQ(findings.actors.size(), 2u);
  const ActorDefinition& rain = findings.actors[0];
  EXPECT_EQ(rain.name, "RainSpawner128");
  EXPECT_EQ(rain.parent, "Actor");
  EXPECT_EQ(rain.language, ActorLanguage::Zscript);
  EXPECT_EQ(rain.health, std::nullopt);  // the mixin's and the extension's are not its own
  const ActorDefinition& ghoul = findings.actors[1];
  EXPECT_EQ(ghoul.name, "Ghoul");
  EXPECT_EQ(ghoul.parent, "Zombieman");
  EXPECT_EQ(ghoul.replaces, "Zombieman");
  EXPECT_EQ(ghoul.health, 45);
  EXPECT_EQ(ghoul.boss, true);
  // +BOSS and -COUNTKILL stand without a ';' in the text, and both are read all the same.
  EXPECT_EQ(ghoul.countKill, false);
  EXPECT_EQ(findings.warnings,
            std::vector<std::string>{"ZSCRIPT line 2: #include 'zscript/monsters.zs' names nothing in the file"});
}

// This reader looks for the DoomEdNums block alone, past the gameinfo and map blocks before it. An
// entry it cannot use costs one warning and the others remain.
TEST(ActorDefinitions, DoomEdNumsOfMapinfoWithTheirArgumentsAndRemovals) {
  constexpr std::string_view zmapinfo = R"(gameinfo { playerclasses = "DoomPlayer" }
map MAP04 "Rain" { next = "MAP05" }
DoomEdNums
{
  10011 = RainSpawner128
  10012 = "Lantern", 3, 4
  3004 = None
  junk
  99999 = TooBig
}
)";
  ActorFindings findings;
  readDoomEdNums("ZMAPINFO", zmapinfo, findings);
  // Five lines in the block, three of them usable: "junk" has no '=', and 99999 is refused as a
  // number.
  ASSERT_EQ(findings.editorNumbers.size(), 3u);
  EXPECT_EQ(findings.editorNumbers[0].number, 10011);
  EXPECT_EQ(findings.editorNumbers[0].actor, "RainSpawner128");
  EXPECT_EQ(findings.editorNumbers[1].number, 10012);
  // The values 3 and 4 after the name are accepted and dropped; only the number and the actor are
  // checked here.
  EXPECT_EQ(findings.editorNumbers[1].actor, "Lantern");
  EXPECT_EQ(findings.editorNumbers[2].number, 3004);
  // "None" becomes an empty actor name. The entry is kept, since it says that number 3004 is taken
  // away, which is not the same as saying nothing of it.
  EXPECT_EQ(findings.editorNumbers[2].actor, "");
  EXPECT_EQ(findings.warnings,
            (std::vector<std::string>{"ZMAPINFO line 8: DoomEdNums entry 'junk' skipped",
                                      "ZMAPINFO line 9: DoomEdNums number 99999 is no editor number"}));
}

TEST(ActorDefinitions, IncludesStopAtTheirDepthAndAtTheirCount) {
  // A lump that includes itself twice on every level: followed 8 deep, then refused, and
  // never more than the bound of reads in all.
  int reads = 0;
  ActorFindings findings;
  // Answers every name with the same text, so nothing but the reader's own limits can end the
  // includes. The counter is shared by reference and shows how often it was asked.
  const IncludeReader itself = [&](std::string_view) -> std::optional<std::string> {
    ++reads;
    return std::string("#include \"SELF\"\n#include \"SELF\"\nactor Deep {}\n");
  };
  readDecorate("DECORATE", "#include \"SELF\"", itself, findings);
  // Two bounds are at work. One include at the top that doubles on each level gives 1 + 2 + 4 and
  // so on up to 128 after eight levels, 255 reads in all. More reads than the depth shows that
  // both includes of a level are followed and not just the first.
  EXPECT_GT(reads, includeDepthLimit);
  EXPECT_LE(reads, 256);
  // Each text read defines one actor, so reads and actors must match. It also shows that actors of
  // the same name are all kept.
  EXPECT_EQ(findings.actors.size(), static_cast<std::size_t>(reads));
  EXPECT_FALSE(findings.warnings.empty());
  for (const std::string& warning : findings.warnings) EXPECT_NE(warning.find("#include 'SELF'"), std::string::npos);
}

TEST(ActorDefinitions, OddTextIsWarnedAndTheRestRead) {
  // Each text has the actor Good either before or after the fault, so reading has to survive it in
  // both directions. A bad header drops its whole actor, block included, and an open block is
  // reported at the line where the actor starts.
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {"actor { }\nactor Good 1 {}", {"DECORATE line 1: actor without a name skipped"}},
      {"actor Bad : Imp 12 nonsense { }\nactor Good 1 {}",
       {"DECORATE line 1: actor 'Bad': unexpected 'nonsense' in its header; skipped"}},
      {"actor Good 1 {}\n/* never closed", {"DECORATE line 2: comment /* not closed before the end"}},
      {"actor Good 1 {}\nactor Open 2 { Health 5", {"DECORATE line 2: block of 'Open' not closed before the end"}},
      {"#include\nactor Good 1 {}", {"DECORATE line 1: #include without a quoted name"}},
  };
  for (const auto& [text, warnings] : cases) {
    SCOPED_TRACE(text);
    ActorFindings findings;
    // A null reader will do here, as none of these texts has an include with a name to follow.
    readDecorate("DECORATE", text, nullptr, findings);
    EXPECT_NE(findActor(findings, "Good"), nullptr);
    // Open appears in one of the texts, where its block runs to the end. As with an actor cut off
    // by the next one, what was read of it, Health 5, is thrown away.
    EXPECT_EQ(findActor(findings, "Open"), nullptr);
    EXPECT_EQ(findings.warnings, warnings);
  }
}

// The actor lumps are handed over like the rest but read later, in actors(). An include may name a
// lump anywhere in the file, so it can be answered only when the directory is known.
TEST(ModSurvey, ReadsTheActorLumpsOnceTheFileIsKnownWithTheirIncludes) {
  ModSurvey survey;
  EXPECT_TRUE(ModSurvey::readsText("decorate"));
  EXPECT_TRUE(ModSurvey::readsText("ZSCRIPT"));
  survey.addLump("DECORATE", "#include \"MOREACTS\"\nactor Lamp 20001 {}");
  survey.addLump("ZMAPINFO", "DoomEdNums { 20002 = Torch }");
  survey.addLump("ZSCRIPT", "class Torch : Actor { default { Health 3; } }");
  // Stands in for the lookup of a lump by name; whatever it does not know gets no text.
  const ActorFindings findings = survey.actors([](std::string_view name) -> std::optional<std::string> {
    if (name == "MOREACTS") return "actor Candle 20003 {}";
    return std::nullopt;
  });
  std::vector<std::string> names;
  for (const ActorDefinition& actor : findings.actors) names.push_back(actor.name);
  // Candle comes from the include at the top of DECORATE and so stands before Lamp. The ZSCRIPT
  // class follows after both.
  EXPECT_EQ(names, (std::vector<std::string>{"Candle", "Lamp", "Torch"}));
  ASSERT_EQ(findings.editorNumbers.size(), 1u);
  // The class Torch has no number in its own text. It is tied to 20002 by this entry, through the
  // name alone.
  EXPECT_EQ(findings.editorNumbers[0].actor, "Torch");
  EXPECT_TRUE(findings.warnings.empty());
  // The DoomEdNums reader reads the title lumps again, but tells their odd text only once.
  ModSurvey open;
  open.addLump("MAPINFO", "map MAP01 \"A\"\n/* never closed");
  // The open comment is told here, by the title reader, when facts are asked for.
  EXPECT_EQ(open.facts({}).warnings, std::vector<std::string>{"MAPINFO line 2: comment /* not closed before the end"});
  // The same lump is gone through again for DoomEdNums, and the list must be empty: a caller that
  // shows both lists would otherwise print the warning twice.
  EXPECT_TRUE(open.actors(nullptr).warnings.empty());
}

}  // namespace
}  // namespace veldrun::mods
