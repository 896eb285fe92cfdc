// Tests of WAD access and the lump survey: the name catalogues, opening a WAD, the
// read buffer, the directory walk and its listing, and the file summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/EndOnBadLevel.h"
#include "common/Cp437.h"
#include "common/RunEnd.h"
#include "support/HostileWads.h"
#include "support/MemoryFiles.h"
#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "support/TestConsole.h"
#include "support/WadBuilder.h"
#include "survey/DirectoryWalk.h"
#include "text/DirectoryListing.h"
#include "text/FileSummary.h"
#include "wad/DirectoryEntries.h"
#include "wad/LumpCatalogues.h"
#include "wad/NameIndex.h"

namespace veldrun {
namespace {

using test::entryBytes;
using test::MemoryFiles;
using test::rawWad;
using test::TestConsole;
using test::WadBuilder;

// A lump name as the directory stores it: eight bytes, NUL-padded.
struct LumpName {
  // The initializer zeroes the bytes, so a name shorter than eight characters ends in NUL padding,
  // as it does in the directory.
  char bytes[8] = {};
  // At most eight bytes are copied. A name of eight leaves no terminator behind it, so the field
  // must be read by its fixed width and not as a C string.
  explicit LumpName(std::string_view name) { std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 8)); }
};

// Copies the row names into strings, so that the tests compare text and not pointers. The compare
// lengths are dropped here and have to be checked on the rows themselves.
std::vector<std::string> namesOf(NameCatalogue catalogue) {
  std::vector<std::string> names;
  for (const auto& row : catalogue) names.emplace_back(row.name);
  return names;
}

// ---- catalogues ---------------------------------------------------------------

TEST(Catalogues, RowCountsAndNameLengths) {
  // The expected row counts. The 32 rows of the first music list are 27 level tunes and five
  // others, and the 467 wall patches are added up again by name length in a later test.
  const std::pair<NameCatalogue, std::size_t> catalogues[] = {{demoCatalogue, 3},        {soundCatalogue, 2},
                                                              {graphicsCatalogue, 8},    {doomMusicCatalogue, 32},
                                                              {doom2MusicCatalogue, 35}, {wallPatchCatalogue, 467}};
  for (const auto& [catalogue, rows] : catalogues) {
    // The size is asserted, not merely expected, so a list of the wrong length ends the test
    // before its rows are looked at.
    ASSERT_EQ(catalogue.size(), rows);
    for (const CatalogueRow& row : catalogue) {
      ASSERT_NE(row.name, nullptr);
      const std::size_t length = std::strlen(row.name);
      EXPECT_GE(length, 2u);
      EXPECT_LE(length, 8u);
      // A row has to decide on at least two characters and on no more than its name holds. Rows
      // that decide on one character are tried with made-up lists in the name index tests.
      EXPECT_GE(row.compareLength, 2u) << row.name;
      EXPECT_LE(row.compareLength, length) << row.name;
    }
  }
  EXPECT_EQ(episodeLevelNames.names.size(), 27u);
  EXPECT_EQ(mapLevelNames.names.size(), 32u);
  // A level name is exactly as long as its list's compare length, so a row is compared whole while
  // the lump name may still go on behind it.
  for (const LevelNameList* list : {&episodeLevelNames, &mapLevelNames})
    for (const char* name : list->names) EXPECT_EQ(std::strlen(name), list->compareLength) << name;
}

TEST(Catalogues, CompareLengthsOfTheShortLists) {
  for (const auto& row : namesOf(demoCatalogue)) EXPECT_EQ(row.substr(0, 4), "DEMO");
  // With four characters compared, the three rows accept the same lumps: whatever begins with
  // DEMO, so that DEMO4 matches without a row of its own.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(demoCatalogue[i].compareLength, 4);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(soundCatalogue[i].compareLength, 2);
  EXPECT_EQ(namesOf(soundCatalogue), (std::vector<std::string>{"DP", "DS"}));
  EXPECT_EQ(namesOf(graphicsCatalogue), (std::vector<std::string>{"PP_START", "PP_END", "S_START", "S_END", "TEXTURE1",
                                                                  "TEXTURE2", "PNAMES", "ENDOOM"}));
  // Music, graphics and wall patches compare their whole names.
  for (const NameCatalogue c : {graphicsCatalogue, doomMusicCatalogue, doom2MusicCatalogue, wallPatchCatalogue})
    for (const auto& row : c) EXPECT_EQ(row.compareLength, std::strlen(row.name)) << row.name;
}

TEST(Catalogues, MusicListsInTheirOrder) {
  const auto doom = namesOf(doomMusicCatalogue);
  EXPECT_EQ(doom.front(), "D_E1M1");
  EXPECT_EQ(doom[26], "D_E3M9");
  // Skips the 27 level tunes to reach the five that belong to no level; 27 and 5 make the 32 rows.
  EXPECT_EQ(std::vector<std::string>(doom.begin() + 27, doom.end()),
            (std::vector<std::string>{"D_INTER", "D_INTRO", "D_BUNNY", "D_VICTOR", "D_INTROA"}));
  // Row (e - 1) * 9 + m - 1 holds the tune of episode e, map m. For episode 3, map 9 that is 18 +
  // 9 - 1 = 26, the row checked by hand above.
  for (int e = 1; e <= 3; ++e)
    for (int m = 1; m <= 9; ++m)
      EXPECT_EQ(doom[(e - 1) * 9 + m - 1], "D_E" + std::to_string(e) + "M" + std::to_string(m));
  const auto doom2 = namesOf(doom2MusicCatalogue);
  EXPECT_EQ(doom2.front(), "D_RUNNIN");
  EXPECT_EQ(doom2[4], "D_DOOM");
  EXPECT_EQ(doom2[12], "D_DOOM2");
  EXPECT_EQ(doom2[22], "D_AMPIE");
  EXPECT_EQ(doom2.back(), "D_DM2INT");
  // A set drops repeats, so equal sizes mean that no tune is listed twice.
  EXPECT_EQ(std::set<std::string>(doom2.begin(), doom2.end()).size(), doom2.size());
}

TEST(Catalogues, WallPatchesAscendingUniqueWithTheirLengths) {
  const auto walls = namesOf(wallPatchCatalogue);
  ASSERT_EQ(walls.size(), 467u);
  EXPECT_EQ(walls.front(), "AG128_1");
  EXPECT_EQ(walls.back(), "WOLF9");
  // Looks for a neighbouring pair whose left name is greater than or equal to the right one.
  // Finding none proves the order and rules out duplicates at once. The order is by character,
  // which is why WOLF9 comes last, after WOLF10.
  EXPECT_TRUE(std::adjacent_find(walls.begin(), walls.end(), std::greater_equal<>()) == walls.end())
      << "not strictly ascending";
  std::map<std::size_t, int> lengths;
  for (const auto& w : walls) ++lengths[w.size()];
  // The counts add up to the whole list: 1 + 86 + 210 + 35 + 135 = 467. Changing the length of one
  // name moves two of these numbers even though the row count stays the same.
  EXPECT_EQ(lengths, (std::map<std::size_t, int>{{4, 1}, {5, 86}, {6, 210}, {7, 35}, {8, 135}}));
  for (const char* known : {"BODIES", "DOORTRAK", "RW22_1", "SW1S0", "W46_39", "WALL01_C", "WOLF10"})
    EXPECT_NE(std::find(walls.begin(), walls.end(), known), walls.end()) << known;
}

// Freedoom's IWADs use the games' own lump names, so a row that their directories lack is
// misspelt. The music rows are all the music there is: D_ lumps, both ways. PP_START and
// PP_END mark patches in PWADs, which no IWAD has.
TEST(Catalogues, RowsAreTheLumpNamesOfFreedoom) {
  const auto freedoom1 = test::realWadFolder() / "freedoom1.wad";
  const auto freedoom2 = test::realWadFolder() / "freedoom2.wad";
  VELDRUN_NEED_REAL_WAD(freedoom1);
  VELDRUN_NEED_REAL_WAD(freedoom2);
  const std::vector<std::string> doomLumps = test::lumpNamesOf(freedoom1), doom2Lumps = test::lumpNamesOf(freedoom2);
  // The directories are turned into sets because the checks ask whether a name occurs, not how
  // often or where.
  const std::set<std::string> doom(doomLumps.begin(), doomLumps.end()), doom2(doom2Lumps.begin(), doom2Lumps.end());
  const auto music = [](const std::set<std::string>& lumps) {
    std::set<std::string> names;
    for (const std::string& name : lumps)
      if (name.starts_with("D_")) names.insert(name);
    return names;
  };
  const auto rows = [](NameCatalogue catalogue) {
    const std::vector<std::string> names = namesOf(catalogue);
    return std::set<std::string>(names.begin(), names.end());
  };
  // Comparing the sets for equality finds a missing tune as well as a misspelt one. The patches,
  // demos and graphics below are checked in one direction, from the row to the directory, so lumps
  // without a row are accepted there.
  EXPECT_EQ(rows(doomMusicCatalogue), music(doom));
  EXPECT_EQ(rows(doom2MusicCatalogue), music(doom2));
  for (const std::string& patch : namesOf(wallPatchCatalogue)) EXPECT_TRUE(doom2.contains(patch)) << patch;
  for (const std::string& demo : namesOf(demoCatalogue))
    EXPECT_TRUE(doom.contains(demo) && doom2.contains(demo)) << demo;
  for (const std::string& lump : namesOf(graphicsCatalogue)) {
    if (lump != "PP_START" && lump != "PP_END") {
      EXPECT_TRUE(doom.contains(lump)) << lump;
    }
  }
  // The sound rows are prefixes: DP for the PC speaker's sounds, DS for the others.
  for (const std::string& prefix : namesOf(soundCatalogue))
    for (const auto* lumps : {&doom, &doom2})
      EXPECT_TRUE(std::any_of(lumps->begin(), lumps->end(), [&](const std::string& name) {
        // The name has to be longer than the prefix: a lump called just DS would not show that
        // sounds are named this way.
        return name.size() > prefix.size() && name.starts_with(prefix);
      })) << prefix;
}

TEST(Catalogues, LevelNames) {
  // The same grid as for the level tunes: E2M1 is at 1 * 9 + 1 - 1 = 9. The walk's seen flags are
  // indexed by this position, so moving a row would move the flag it sets.
  for (int e = 1; e <= 3; ++e)
    for (int m = 1; m <= 9; ++m)
      EXPECT_STREQ(episodeLevelNames.names[(e - 1) * 9 + m - 1],
                   ("E" + std::to_string(e) + "M" + std::to_string(m)).c_str());
  // MAP and two digits take five characters and a terminator, which fit in the eight bytes. The
  // zero in front of a single digit belongs to the name: map 7 is MAP07.
  char map[8];
  for (int n = 1; n <= 32; ++n) {
    std::snprintf(map, sizeof map, "MAP%02d", n);
    EXPECT_STREQ(mapLevelNames.names[n - 1], map);
  }
  EXPECT_EQ(episodeLevelNames.compareLength, 4u);
  EXPECT_EQ(mapLevelNames.compareLength, 5u);
}

// One lump name, the catalogue it is looked up in and the answer expected.
struct MatchCase {
  const char* lump;
  NameCatalogue catalogue;
  bool matches;
};

TEST(MatchesCatalogue, IsAPrefixTestOverAtMostEightBytes) {
  // The answers follow from the compare lengths. DEM fails because its fourth byte is padding
  // where the row has an O. D_E1M1X passes on the six characters of D_E1M1. WOLF8 fails because no
  // row is a prefix of it, and demo1 because case counts.
  const MatchCase cases[] = {
      {"DEMO4", demoCatalogue, true},         {"DEMOXYZ", demoCatalogue, true},
      {"DEM", demoCatalogue, false},          {"demo1", demoCatalogue, false},
      {"DSPISTOL", soundCatalogue, true},     {"DP", soundCatalogue, true},
      {"D", soundCatalogue, false},           {"D_DOOM2", doom2MusicCatalogue, true},
      {"D_INTROA", doomMusicCatalogue, true}, {"D_E1M1X", doomMusicCatalogue, true},
      {"D_E4M1", doomMusicCatalogue, false},  {"S_ENDX", graphicsCatalogue, true},
      {"S_EN", graphicsCatalogue, false},     {"PNAMES", graphicsCatalogue, true},
      {"TEXTURE3", graphicsCatalogue, false}, {"WOLF1", wallPatchCatalogue, true},
      {"WOLF19", wallPatchCatalogue, true},  // begins with WOLF1
      {"WOLF8", wallPatchCatalogue, false},   {"AG128_12", wallPatchCatalogue, true},
  };
  // The temporary LumpName lives until the end of the full expression, so its bytes stay valid
  // while the catalogue is searched.
  for (const auto& c : cases) EXPECT_EQ(matchesCatalogue(LumpName(c.lump).bytes, c.catalogue), c.matches) << c.lump;
}

TEST(MatchesCatalogue, EightByteNameWithoutTerminatorIsComparedWhole) {
  // A name of eight bytes followed in memory by more letters: only eight are looked at.
  const char bytes[] = "SUPPORT2XYZ";
  EXPECT_TRUE(matchesCatalogue(bytes, wallPatchCatalogue));
  // The first eight bytes are no patch, but the eight after them are a name that matches. The
  // answer has to come from the first eight alone.
  const char notPatch[] = "SUPPORT3SUPPORT2";
  EXPECT_FALSE(matchesCatalogue(notPatch, wallPatchCatalogue));
}

TEST(FindLevelIndex, PrefixesOverFourOrFiveCharacters) {
  // The result is optional because 0 is a real index, that of E1M1, and cannot also stand for a
  // name that is not found. E1M10 gives 0 too, since four characters are compared and those are
  // E1M1.
  const std::pair<const char*, std::optional<std::size_t>> episodes[] = {{"E1M1", 0},
                                                                         {"E2M1", 9},
                                                                         {"E3M1", 18},
                                                                         {"E3M9", 26},
                                                                         {"E1M10", 0},
                                                                         {"E4M1", std::nullopt},
                                                                         {"e1m1", std::nullopt},
                                                                         {"E1M", std::nullopt},
                                                                         {"E1M0", std::nullopt}};
  for (const auto& [name, index] : episodes)
    EXPECT_EQ(findLevelIndex(LumpName(name).bytes, episodeLevelNames), index) << name;
  // Five characters are compared here, so MAP010 is taken for MAP01 and gives 0, while MAP1 has
  // padding in its fifth byte and is not found.
  const std::pair<const char*, std::optional<std::size_t>> maps[] = {
      {"MAP01", 0},           {"MAP32", 31},           {"MAP010", 0},          {"MAP33", std::nullopt},
      {"MAP1", std::nullopt}, {"map01", std::nullopt}, {"MAP00", std::nullopt}};
  for (const auto& [name, index] : maps) EXPECT_EQ(findLevelIndex(LumpName(name).bytes, mapLevelNames), index) << name;
}

// ---- opening a WAD ------------------------------------------------------------

struct OpenResult {
  WadFile wad;
  // Empty when the file was opened; otherwise the exit status and message that would have ended
  // the program.
  std::optional<RunEnd> failure;
  // The paths that were asked of the in-memory file system, which show how pattern and found name
  // were joined.
  std::vector<std::string> opened;
};

// Opens through the in-memory files and turns the exception that openWad throws on failure into a
// value. The WAD is reset first, and it is returned after a failure as well, so a test can check
// what a failed opening leaves in it.
OpenResult openIn(MemoryFiles& files, const std::string& pattern, const std::string& found) {
  OpenResult result;
  resetWadFile(result.wad);
  try {
    openWad(result.wad, pattern, found, files.fileSystem().open);
  } catch (const RunEnd& end) {
    result.failure = end;
  }
  result.opened = files.opened();
  return result;
}

TEST(OpenWad, PathIsThePatternsDirectoryAndTheFoundName) {
  MemoryFiles files;
  const std::string wad = WadBuilder("IWAD").lump("A").build();
  files.add("MYWAD.WAD", wad).add("wads/mywad.wad", wad).add("../v1.1/e1.wad", wad);
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"*.WAD", "MYWAD.WAD", "MYWAD.WAD", "MYWAD.WAD"},
      {"wads/*.WAD", "mywad.wad", "wads/mywad.wad", "MYWAD.WAD"},
      {"../v1.1/E?.WAD", "e1.wad", "../v1.1/e1.wad", "E1.WAD"},
  };
  for (const auto& [pattern, found, path, display] : cases) {
    // Each case opens through its own copy, so the list of opened paths holds that case's path and
    // none from the cases before it.
    MemoryFiles fresh = files;
    const OpenResult r = openIn(fresh, pattern, found);
    ASSERT_FALSE(r.failure) << r.failure->errorMessage;
    EXPECT_EQ(r.opened, std::vector<std::string>{path});
    EXPECT_EQ(r.wad.displayName, display);
    EXPECT_EQ(r.wad.lumpCount, 1u);
    // The one lump has no data, so the directory follows directly on the twelve-byte header.
    EXPECT_EQ(r.wad.directoryOffset, 12u);
  }
}

TEST(OpenWad, DisplayNameUpperCasesOnlyAsciiLettersAndKeepsTheWholeName) {
  MemoryFiles files;
  // The two bytes C3 A9 are an e with an acute accent in UTF-8. In code page 437 that letter is
  // the single byte 82, which the shown name must hold unchanged: the accented letter is converted
  // but not made a capital.
  const std::string name = "d\xC3\xA9mo_~1-with-a-long-linux-name.wad";
  files.add(name, WadBuilder().build());
  const OpenResult r = openIn(files, "*.wad", name);
  ASSERT_FALSE(r.failure);
  EXPECT_EQ(r.wad.displayName, "D\x82MO_~1-WITH-A-LONG-LINUX-NAME.WAD");
}

TEST(OpenWad, FailuresAndTheirMessages) {
  // File bytes and the message expected, where an empty message means that the file opens. The
  // fourth case has eleven bytes, one short of a header. PWAD2 passes because four characters are
  // checked; its 2 then becomes the low byte of the lump count, which opening alone does not test
  // against the file.
  const std::tuple<std::string, std::string> cases[] = {
      {"PWAD" + test::little32(0) + test::little32(12), ""},  // twelve bytes, empty directory: valid
      {"DWAD" + test::little32(0) + test::little32(0), ""},
      {"IWAD" + test::little32(0) + test::little32(0), ""},
      {"PWAD" + test::little32(0) + std::string(3, '\0'), "unable to read file 'w/x.wad'"},
      {"", "unable to read file 'w/x.wad'"},
      {"pwad" + test::little32(0) + test::little32(12), "'w/x.wad' is not a WAD"},
      {"PWAD2" + std::string(7, '\0'), ""},
      {"WAD2" + std::string(8, '\0'), "'w/x.wad' is not a WAD"},
  };
  for (const auto& [bytes, message] : cases) {
    MemoryFiles files;
    files.add("w/x.wad", bytes);
    const OpenResult r = openIn(files, "w/*.wad", "x.wad");
    // The case's empty message stands for success here, so both outcomes share one table.
    if (message.empty()) {
      EXPECT_FALSE(r.failure) << r.failure->errorMessage;
      EXPECT_EQ(r.wad.displayName, "X.WAD");
    } else {
      ASSERT_TRUE(r.failure);
      EXPECT_EQ(r.failure->exitStatus, 1);
      EXPECT_EQ(r.failure->errorMessage, message);
      // A failed opening must not leave a shown name behind.
      EXPECT_FALSE(r.wad.displayName);
    }
  }
  // A file that does not exist gets a message of its own, different from that of a file which
  // exists but is too short for its header.
  MemoryFiles none;
  const OpenResult missing = openIn(none, "w/*.wad", "x.wad");
  ASSERT_TRUE(missing.failure);
  EXPECT_EQ(missing.failure->errorMessage, "file 'w/x.wad' not found");
}

// Closing and resetting are separate steps. Closing gives up the stream and the shown name but
// keeps what the walk found; resetting wipes the findings and the lump count as well.
TEST(OpenWad, CloseKeepsTheFindingsAndResetClearsThem) {
  MemoryFiles files;
  files.add("a.wad", WadBuilder().lump("E1M1").build());
  OpenResult r = openIn(files, "a.wad", "a.wad");
  const SurveySettings settings{.markContents = true};
  LevelState level;
  // The walk needs something to report to. This test is about the WAD's own fields, so the three
  // reports are ignored.
  struct NoReports : SurveyReports {
    void listedEntry(const WadFile&, const ListedEntry&) override {}
    void countedLevel(const WadFile&, const CountedLevel&) override {}
    void finishedFile(const WadFile&) override {}
  } reports;
  // Fills the findings that the rest of the test follows: the lump E1M1 sets the first episode
  // flag and two content flags.
  walkDirectory(r.wad, settings, level, reports);
  closeWad(r.wad);
  EXPECT_FALSE(r.wad.displayName);
  EXPECT_FALSE(r.wad.stream);
  EXPECT_TRUE(r.wad.episodeLevelSeen[0]);
  EXPECT_EQ(r.wad.contentFlags, ContainsLevels | ContainsDoom);
  resetWadFile(r.wad);
  EXPECT_FALSE(r.wad.episodeLevelSeen[0]);
  EXPECT_EQ(r.wad.contentFlags, 0);
  EXPECT_EQ(r.wad.lumpCount, 0u);
}

// ---- the read buffer ----------------------------------------------------------

// Counts the reads that reach the file.
class CountingFile final : public platform::ReadableFile {
 public:
  CountingFile(std::string bytes, int& reads) : inner_(test::memoryFile(std::move(bytes))), reads_(reads) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    // Counts the calls and not the bytes, so one large read costs the same as a small one.
    ++reads_;
    return inner_->readUpTo(position, buffer, size);
  }
  // Passes on the real size, so that the reader can treat the wrapped file as one of known size.
  std::optional<std::uint64_t> knownSize() const override { return inner_->knownSize(); }

 private:
  std::unique_ptr<platform::ReadableFile> inner_;
  // Refers to the test's own counter: the reader takes ownership of this object, and the count has
  // to be readable from outside. The counter must therefore outlive the reader.
  int& reads_;
};

// A file of known size smaller than a buffer is read whole by the first read, and every
// later read inside it costs none; reads past its end fail as before.
TEST(WadReader, ReadsAFileSmallerThanItsBufferOnce) {
  // The length is given because the text holds NULs; without it the string would end after five
  // characters. Header and name make 4 + 4 + 4 + 8 = 20 bytes.
  const std::string bytes("PWAD\x01\0\0\0\x0c\0\0\0THINGS\0\0", 20);
  int reads = 0;
  WadReader reader(std::make_unique<CountingFile>(bytes, reads));
  char none = 0;
  // A read of no bytes succeeds before anything has been loaded, and also at the very end of the
  // file, as the last line of this test shows.
  EXPECT_TRUE(reader.readExact(0, &none, 0));
  char chunk[24] = {};
  EXPECT_TRUE(reader.readExact(0, chunk, 4));  // the header: the buffer holds the file from here
  EXPECT_TRUE(reader.readExact(12, chunk, 8));
  EXPECT_EQ(std::string(chunk, 8), bytes.substr(12, 8));
  EXPECT_TRUE(reader.readExact(0, chunk, bytes.size()));
  EXPECT_EQ(std::string(chunk, bytes.size()), bytes);
  EXPECT_EQ(reads, 1);
  // Twenty bytes from position 1 end at 21, one past the end. Such a read fails as a whole and
  // does not deliver the 19 bytes that are there.
  EXPECT_FALSE(reader.readExact(1, chunk, bytes.size()));
  EXPECT_FALSE(reader.readExact(bytes.size(), chunk, 1));
  EXPECT_TRUE(reader.readExact(bytes.size(), chunk, 0));
}

TEST(WadReader, ServesNearbyReadsFromItsBufferAndExactReadsOnly) {
  std::string bytes(200000, '\0');
  // The byte pattern repeats after 256 positions and not sooner, because 7 and 256 share no
  // factor. A read served from a slightly wrong place in the buffer therefore gives different
  // bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  int reads = 0;
  WadReader reader(std::make_unique<CountingFile>(bytes, reads));
  char chunk[16];
  // Reads 4000 neighbouring stretches of 16 bytes, the size of a directory entry. Without the
  // buffer this would be 4000 reads of the file.
  for (std::uint64_t at = 100; at < 100 + 16 * 4000; at += 16) {
    ASSERT_TRUE(reader.readExact(at, chunk, sizeof chunk));
    ASSERT_EQ(std::memcmp(chunk, bytes.data() + at, 16), 0);
  }
  EXPECT_LE(reads, 2);  // 64,000 bytes of entries in one or two buffer fills
  // Ten bytes from 199990 end exactly at the file's 200000 bytes and succeed; eleven are one too
  // many.
  EXPECT_TRUE(reader.readExact(199990, chunk, 10));
  EXPECT_FALSE(reader.readExact(199990, chunk, 11));
  // The position plus 16 wraps round to 8 in 64 bits. A bounds check that simply added the two
  // would take this read for one inside the file.
  EXPECT_FALSE(reader.readExact(0xFFFFFFFFFFFFFFF8ull, chunk, 16));
  // Goes back to the start after reads near the end, so the buffer has to give the right bytes for
  // a position in front of the last one as well.
  EXPECT_TRUE(reader.readExact(5, chunk, 16));
  EXPECT_EQ(std::memcmp(chunk, bytes.data() + 5, 16), 0);
  std::string big(100000, '\0');
  EXPECT_TRUE(reader.readExact(1, big.data(), big.size()));
  EXPECT_EQ(big, bytes.substr(1, 100000));
}

// A file that gives fewer bytes than the size it was opened with, as one that shrank does.
class ShrunkFile final : public platform::ReadableFile {
 public:
  // Claims five bytes more than the inner file can give. The text is copied into the inner file
  // and not moved, because size_ is initialised after inner_ and still needs the text's length.
  explicit ShrunkFile(std::string bytes) : inner_(test::memoryFile(bytes)), size_(bytes.size() + 5) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    return inner_->readUpTo(position, buffer, size);
  }
  std::optional<std::uint64_t> knownSize() const override { return size_; }

 private:
  std::unique_ptr<platform::ReadableFile> inner_;
  std::uint64_t size_;
};

// A file up to the bound is held whole from its first read and lends those bytes; a larger
// one, or one that gives fewer bytes than its size, is read through the windows.
TEST(WadReader, HoldsASmallFileWholeFromItsFirstRead) {
  const std::string small = WadBuilder().level("MAP01", {{1, 7}}).build();
  int reads = 0;
  WadReader held(std::make_unique<CountingFile>(small, reads));
  EXPECT_FALSE(held.wholeFile());  // nothing read yet
  char header[12];
  ASSERT_TRUE(held.readExact(0, header, sizeof header));
  const auto whole = held.wholeFile();
  ASSERT_TRUE(whole);
  // The bytes lent are the complete file, not just the twelve that were asked for.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole->data()), whole->size()), small);
  // Asks for eight bytes where four are left. The count stays at 1, so the reader answers from the
  // bytes it holds.
  EXPECT_FALSE(held.readExact(small.size() - 4, header, 8));  // past the end, without asking the file
  EXPECT_EQ(reads, 1);

  // One byte over the bound is enough to make the reader refuse to hold the file whole. Reads up
  // to its last byte must still work.
  const std::string large(WadReader::wholeFileBound + 1, 'x');
  WadReader windowed(std::make_unique<CountingFile>(large, reads));
  ASSERT_TRUE(windowed.readExact(0, header, sizeof header));
  EXPECT_FALSE(windowed.wholeFile());
  EXPECT_TRUE(windowed.readExact(large.size() - 8, header, 8));

  // The first read works because its twelve bytes exist. The file is not lent whole, since the
  // bytes received do not add up to the size it claimed.
  WadReader shrunk(std::make_unique<ShrunkFile>(small));
  EXPECT_TRUE(shrunk.readExact(0, header, sizeof header));
  EXPECT_FALSE(shrunk.wholeFile());
}

// ---- the directory's entries ----------------------------------------------------

TEST(DirectoryEntries, EndAtTheirCountOrWhereTheFileCutsTheDirectoryShort) {
  struct Case {
    const char* what;
    std::string wad;
    // The stretch of entries to visit, from first up to but not including end. The largest 64-bit
    // number as end means up to the directory's own count.
    std::uint64_t first, end;
    std::vector<std::string> names;
    bool cutShort;
    // The index of the first entry that could not be read; it is compared only in the cases that
    // expect a cut.
    std::uint64_t cutAt;
  };
  // Three entries of 16 bytes, 48 in all. Cutting them to 40 leaves two whole entries and half of
  // the third, so the cut is at index 2. A count of 4 over the full 48 bytes puts it at index 3.
  const std::string three = entryBytes(0, 0, "A") + entryBytes(0, 0, "B") + entryBytes(0, 0, "C");
  const Case cases[] = {
      {"the whole directory", rawWad(3, 12, three), 0, UINT64_MAX, {"A", "B", "C"}, false, 0},
      {"a stretch of it", rawWad(3, 12, three), 1, 2, {"B"}, false, 0},
      {"a stretch that ends past the count", rawWad(3, 12, three), 1, 99, {"B", "C"}, false, 0},
      {"a count larger than the file holds", rawWad(4, 12, three), 0, UINT64_MAX, {"A", "B", "C"}, true, 3},
      {"cut inside an entry", rawWad(3, 12, three.substr(0, 40)), 0, UINT64_MAX, {"A", "B"}, true, 2},
      {"a stretch that begins past the cut", rawWad(3, 12, three.substr(0, 40)), 2, 3, {}, true, 2},
      {"a directory past the end", rawWad(2, 0x1000, three), 0, UINT64_MAX, {}, true, 0},
      {"no entries", rawWad(0, 0x1000, ""), 0, UINT64_MAX, {}, false, 0},
  };
  for (const Case& c : cases) {
    WadFile wad;
    // The opener ignores the path and hands out the case's bytes. The opening itself must succeed
    // in every case, even with a directory that lies past the end, as that shows up when the
    // entries are read.
    ASSERT_FALSE(openWadFile(wad, "t.wad", [&](const std::string&) { return test::memoryFile(c.wad); })) << c.what;
    DirectoryEntries entries(wad, c.first, c.end);
    std::vector<std::string> names;
    std::vector<std::uint64_t> indexes;
    for (const IndexedEntry& listed : entries) {
      names.push_back(lumpNameText(listed.entry));
      indexes.push_back(listed.index);
    }
    EXPECT_EQ(names, c.names) << c.what;
    // The indexes count from the start of the directory and not of the stretch: in the stretch
    // from 1 to 2 the entry B has index 1.
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], c.first + i) << c.what;
    EXPECT_EQ(entries.cutShort(), c.cutShort) << c.what;
    if (c.cutShort) {
      EXPECT_EQ(entries.cutAt(), c.cutAt) << c.what;
    }
  }
}

// ---- the walk -----------------------------------------------------------------

struct Recorder final : SurveyReports {
  std::vector<std::string> listed;
  std::vector<std::string> levels;
  // The parameter ends in an underscore to keep it apart from the member listed, which it would
  // otherwise hide.
  void listedEntry(const WadFile&, const ListedEntry& listed_) override {
    listed.push_back(lumpNameText(listed_.entry));
  }
  void countedLevel(const WadFile&, const CountedLevel& level) override {
    // The level name is optional in the report; a level without one is recorded as an empty
    // string, so it still counts as an entry.
    levels.emplace_back(level.levelName.value_or(""));
  }
  void finishedFile(const WadFile&) override {}
};

// Everything a walk leaves behind: the WAD's findings, the level still pending, the reports and
// the message if the run ended early.
struct Walked {
  WadFile wad;
  LevelState level;
  Recorder reports;
  std::optional<std::string> error;
};

// Runs one file through processFile and keeps the state even when the run ends by exception. As
// the result is declared outside the try block, a test can see the levels reported before the
// failure.
Walked walk(const std::string& bytes, Options options) {
  Walked w;
  MemoryFiles files;
  files.add("t.wad", bytes);
  try {
    processFile("t.wad", "t.wad", options, w.wad, w.level, w.reports, files.fileSystem().open);
  } catch (const RunEnd& end) {
    w.error = end.errorMessage;
  }
  return w;
}

Options withFileSummary() {
  Options o;
  o.fileSummary = true;
  return o;
}

Options withLevelSummary() {
  Options o;
  o.levelSummary = true;
  return o;
}

struct ClassifyCase {
  std::vector<std::string> lumps;
  // The complete set of flags expected. It is compared for equality, so an extra flag fails the
  // case just as a missing one does.
  unsigned flags;
};

TEST(Walk, ClassificationSetsTheFlagsOfTheFirstMatchingStep) {
  // Levels and music differ when both games occur. E1M1 and MAP01 together set both game flags,
  // whereas the first music lump settles the matter and D_RUNNIN after D_E1M1 adds nothing.
  // PLAYPAL and COLORMAP set no flag, so the graphics flag in their case comes from ENDOOM2 alone.
  const ClassifyCase cases[] = {
      {{}, 0},
      {{"DEMO1"}, ContainsDemos},
      {{"DEMOXYZ"}, ContainsDemos},
      {{"DSPISTOL"}, ContainsSound},
      {{"DPPISTOL"}, ContainsSound},
      {{"E1M1"}, ContainsLevels | ContainsDoom},
      {{"MAP07"}, ContainsLevels | ContainsDoom2},
      {{"E1M1", "MAP01"}, ContainsLevels | ContainsDoom | ContainsDoom2},
      {{"D_E1M1"}, ContainsDoom | ContainsMusic},
      {{"D_RUNNIN"}, ContainsDoom2 | ContainsMusic},
      {{"D_E1M1", "D_RUNNIN"}, ContainsDoom | ContainsMusic},  // music is decided once
      {{"D_RUNNIN", "D_E1M1"}, ContainsDoom2 | ContainsMusic},
      {{"D_DOOM2"}, ContainsDoom2 | ContainsMusic},
      {{"PNAMES"}, ContainsGraphics},
      {{"S_START"}, ContainsGraphics},
      {{"WALL00_1"}, ContainsGraphics},
      {{"THINGS"}, 0},                                         // without the level summary a THINGS lump is nothing
      {{"PLAYPAL", "COLORMAP", "ENDOOM2"}, ContainsGraphics},  // ENDOOM2 begins with ENDOOM
      {{"D"}, 0},
  };
  for (const auto& c : cases) {
    WadBuilder b;
    for (const auto& name : c.lumps) b.lump(name);
    const Walked w = walk(b.build(), withFileSummary());
    ASSERT_FALSE(w.error) << *w.error;
    EXPECT_EQ(w.wad.contentFlags, c.flags) << testing::PrintToString(c.lumps);
  }
}

TEST(Walk, WithoutFileSummaryOnlyLevelMarkersAreRecorded) {
  const Walked w =
      walk(WadBuilder().lump("DEMO1").lump("DSPISTOL").lump("MAP05").lump("D_RUNNIN").lump("PNAMES").build(), {});
  // The demo, sound, music and graphics lumps leave no trace with default options, but the level
  // marker does: MAP05 is index 4 and is also remembered as the pending level.
  EXPECT_EQ(w.wad.contentFlags, ContainsLevels | ContainsDoom2);
  EXPECT_TRUE(w.wad.mapLevelSeen[4]);
  EXPECT_EQ(w.level.levelName, "MAP05");  // still pending: nothing closed it
}

TEST(Walk, LevelSeenFlagsByIndex) {
  const Walked w = walk(WadBuilder()
                            .lump("E1M10")
                            .lump("E2M1")
                            .lump("E3M9")
                            .lump("MAP32")
                            .lump("MAP010")
                            .lump("E4M1")
                            .lump("MAP33")
                            .build(),
                        withFileSummary());
  // The arrays are compared whole, which also proves that E4M1 and MAP33 set nothing. E1M10 counts
  // as E1M1, index 0, and MAP010 as MAP01, index 0.
  std::array<bool, episodeLevelCount> episodes{};
  episodes[0] = episodes[9] = episodes[26] = true;
  std::array<bool, mapLevelCount> maps{};
  maps[31] = maps[0] = true;
  EXPECT_EQ(w.wad.episodeLevelSeen, episodes);
  EXPECT_EQ(w.wad.mapLevelSeen, maps);
}

TEST(Walk, ThingsLumpsCloseThePendingLevel) {
  const auto things = test::thingsLump({{1, 7}});
  struct Case {
    std::string wad;
    std::vector<std::string> levels;
    std::optional<std::string> error;
  };
  // A level marker replaces the pending level, so MAP01 followed by E1M1 reports E1M1 alone. E1M10
  // is reported under its list name E1M1. E4M1 is no marker: it neither becomes pending nor
  // displaces MAP01. A THINGS lump uses up the pending level, so a second one in a row ends the
  // run, after MAP01 has been reported.
  const Case cases[] = {
      {WadBuilder().lump("MAP01").lump("E1M1").lump("THINGS", things).build(), {"E1M1"}, {}},
      {WadBuilder().lump("E1M10").lump("THINGS2", things).build(), {"E1M1"}, {}},  // both are prefixes
      {WadBuilder().lump("MAP01").lump("THINGS").lump("MAP02").lump("THINGS").build(), {"MAP01", "MAP02"}, {}},
      {WadBuilder().lump("THINGS").build(), {}, "misplaced things lump in 'T.WAD'"},
      {WadBuilder().lump("MAP01").lump("THINGS").lump("THINGS").build(), {"MAP01"}, "misplaced things lump in 'T.WAD'"},
      {WadBuilder().lump("E4M1").lump("THINGS").build(), {}, "misplaced things lump in 'T.WAD'"},
      {WadBuilder().lump("MAP01").lump("E4M1").lump("THINGS").build(), {"MAP01"}, {}},
  };
  for (const auto& c : cases) {
    const Walked w = walk(c.wad, withLevelSummary());
    EXPECT_EQ(w.reports.levels, c.levels);
    EXPECT_EQ(w.error, c.error);
  }
}

TEST(Walk, ListingModeListsAndDoesNothingElse) {
  Options o;
  o.listDirectory = o.fileSummary = o.levelSummary = true;
  // The THINGS lump comes first, with no level pending, which would end the run in a level
  // summary. That no error occurs shows the listing takes the place of the other two modes.
  const Walked w = walk(WadBuilder().lump("THINGS").lump("E1M1").lump("D_E1M1").build(), o);
  ASSERT_FALSE(w.error);
  EXPECT_EQ(w.reports.listed, (std::vector<std::string>{"THINGS", "E1M1", "D_E1M1"}));
  EXPECT_EQ(w.wad.contentFlags, 0);
  EXPECT_FALSE(w.wad.episodeLevelSeen[0]);
  EXPECT_TRUE(w.reports.levels.empty());
}

TEST(Walk, DirectoryReadFailuresAreFatal) {
  // A count one too high, a directory past the end, and two values near the 32-bit limit. An
  // offset of 0xFFFFFFF0 plus one 16-byte entry would wrap to 0 in 32 bits, and must be reported
  // as unreadable and not read from the start of the file.
  const std::string cases[] = {
      WadBuilder().lump("A").lumpCount(2).build(),
      WadBuilder().lump("A").directoryOffset(1000).build(),
      WadBuilder().lump("A").directoryOffset(0xFFFFFFF0u).build(),
      WadBuilder().lump("A").lumpCount(0xFFFFFFFFu).build(),
  };
  for (const auto& bytes : cases) {
    Options o;
    o.listDirectory = true;
    const Walked w = walk(bytes, o);
    // The message uses the shown name T.WAD, where a failure to open would give the path t.wad. So
    // the file was opened and it was the walk that failed.
    EXPECT_EQ(w.error, "unable to read file 'T.WAD'");
  }
}

TEST(Walk, LumpCountAboveSixteenBitsIsWalkedToItsEnd) {
  WadBuilder b;
  // The marker is the very last lump. A count cut to 16 bits would be 70000 - 65536 = 4464, and
  // the walk would stop long before reaching it.
  for (int i = 0; i < 70000; ++i) b.lump(i == 69999 ? "MAP09" : "X");
  const Walked w = walk(b.build(), withFileSummary());
  ASSERT_FALSE(w.error);
  EXPECT_TRUE(w.wad.mapLevelSeen[8]);
}

// ---- the listing --------------------------------------------------------------

TEST(Listing, LinesInBothForms) {
  // An entry as file position, size and name, with the full line and the line of the names-only
  // form.
  struct Case {
    DirectoryEntry entry;
    const char* line;
    const char* nameOnly;
  };
  // The size is shown as a signed number, so 0xFFFFFFFF becomes -1, and 0x80000000 needs eleven
  // characters and widens its field of eight. A name ends at its first NUL, whatever follows.
  // Control characters and 0x7F turn into question marks, while the code page byte 82 stays.
  const Case cases[] = {
      {{0x1234, 5678, {'T', 'H', 'I', 'N', 'G', 'S'}}, "  THINGS, 0x00001234,     5678\n", "THINGS\n"},
      {{0, 0xFFFFFFFF, {'A'}}, "       A, 0x00000000,       -1\n", "A\n"},
      {{0xDEADBEEF, 0x80000000, {'S', 'U', 'P', 'P', 'O', 'R', 'T', '2'}},
       "SUPPORT2, 0xdeadbeef, -2147483648\n",
       "SUPPORT2\n"},
      {{12, 123456789, {'A', 'B', 'C', '\0', 'X', 'Y'}}, "     ABC, 0x0000000c, 123456789\n", "ABC\n"},
      {{1, 2, {'\x1b', '[', '2', 'J', '\x7f', '\x82'}}, "  ?[2J?\x82, 0x00000001,        2\n", "?[2J?\x82\n"},
  };
  for (const auto& c : cases) {
    TestConsole console;
    // Both forms go to the same console and are compared as one text, which also shows that
    // neither prints more than its one line.
    printListingLine(console, c.entry, false);
    printListingLine(console, c.entry, true);
    EXPECT_EQ(console.output, std::string(c.line) + c.nameOnly);
  }
}

// ---- the file summary ---------------------------------------------------------

std::string summaryOf(const WadFile& wad) {
  TestConsole console;
  printFileSummary(console, wad);
  return console.output;
}

TEST(FileSummary, TheMywadExample) {
  WadFile wad;
  wad.displayName = "MYWAD.WAD";
  wad.contentFlags = ContainsDoom | ContainsLevels | ContainsMusic;
  wad.episodeLevelSeen[0] = true;
  EXPECT_EQ(cp437ToUtf8(summaryOf(wad)), test::readFile(test::goldenFolder() / "file_summary_mywad.txt"));
}

TEST(FileSummary, NothingGivesSixtySixDashesEverythingSixtySixChecks) {
  // Both files get the same shown name, so the two summaries can differ in their marks and nowhere
  // else.
  WadFile nothing;
  nothing.displayName = "EMPTY.WAD";
  WadFile everything;
  everything.displayName = "EMPTY.WAD";
  // Seven content flags, 27 episode levels and 32 maps make the 66 marks.
  everything.contentFlags = 0x7F;
  everything.episodeLevelSeen.fill(true);
  everything.mapLevelSeen.fill(true);
  const std::string none = summaryOf(nothing), all = summaryOf(everything);
  // The byte FB is the check mark of code page 437, the character U+221A in Unicode.
  EXPECT_EQ(std::count(none.begin(), none.end(), '\xFB'), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\xFB'), 66);
  // The frames are the same: only the marks differ.
  std::string allAsDashes = all;
  std::replace(allAsDashes.begin(), allAsDashes.end(), '\xFB', '-');
  EXPECT_EQ(allAsDashes, none);
  EXPECT_EQ(std::count(none.begin(), none.end(), '\n'), 13);
}

TEST(FileSummary, EachLevelFlagLightsItsOwnMark) {
  // The file summary places E(e)M(m) and MAP(n) by a fixed grid; check each flag alone.
  for (std::size_t i = 0; i < episodeLevelCount + mapLevelCount; ++i) {
    WadFile wad;
    wad.displayName = "X.WAD";
    std::string name;
    // The first 27 numbers are episode levels and the next 32 are maps. Number 13 is E2M5, from 13
    // / 9 + 1 and 13 % 9 + 1; number 27 is MAP01.
    if (i < episodeLevelCount) {
      wad.episodeLevelSeen[i] = true;
      name = "E" + std::to_string(i / 9 + 1) + "M" + std::to_string(i % 9 + 1);
    } else {
      wad.mapLevelSeen[i - episodeLevelCount] = true;
      char map[8];
      std::snprintf(map, sizeof map, "MAP%02zu", i - episodeLevelCount + 1);
      name = map;
    }
    const std::string out = summaryOf(wad);
    // The mark has to stand one space to the right of its own name. The count below then makes
    // sure that the flag has lit no second mark.
    EXPECT_NE(out.find(name + " \xFB"), std::string::npos) << name;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\xFB'), 1) << name;
  }
}

TEST(FileSummary, NameFieldIsAMinimumWidth) {
  WadFile wad;
  wad.displayName = "TWELVE45.WAD";
  // The field is twelve characters wide and aligned to the right. A.WAD gets seven spaces in front
  // of it, TWELVE45.WAD fits exactly, and the name of sixteen characters is printed in full and
  // pushes the frame's right edge outwards.
  const std::pair<const char*, const char*> cases[] = {
      {"TWELVE45.WAD", "║ TWELVE45.WAD ║\n"},
      {"A.WAD", "║        A.WAD ║\n"},
      {"FIFTEEN_NAME.WAD", "║ FIFTEEN_NAME.WAD ║\n"},
  };
  for (const auto& [name, line] : cases) {
    wad.displayName = name;
    const std::string out = cp437ToUtf8(summaryOf(wad));
    // The first line is the frame's top edge, so the name is on the second, which is cut out here
    // together with its line break.
    const std::size_t second = out.find('\n') + 1;
    EXPECT_EQ(out.substr(second, out.find('\n', second) + 1 - second), line);
  }
}

}  // namespace
}  // namespace veldrun

// ---- the lump-name index against the linear scans ------------------------------
namespace veldrun {
namespace {

using ProbeName = std::array<char, 8>;

// Pads with NULs and cuts at eight characters. A probe of full length has no terminator, which is
// why the failure messages below measure it with strnlen.
ProbeName lumpName(const std::string& text) {
  ProbeName name{};
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

// Names around each row: the row itself, cut short, lengthened, with a character changed,
// filled to eight characters without a NUL, and names that only share a prefix.
std::vector<ProbeName> probeNames(const std::vector<std::string>& rowNames) {
  std::vector<ProbeName> probes;
  for (const char* other : {"", "T", "THINGS", "THINGS2", "LINEDEFS", "SIDEDEFS", "BLOCKMAP", "E1M10", "E4M1", "MAP33",
                            "MAP0", "D_", "DS", "DSPISTOL", "DP", "DEMO", "DEMO4", "S_STAR", "P_START"})
    probes.push_back(lumpName(other));
  for (const std::string& row : rowNames) {
    probes.push_back(lumpName(row));
    // The cuts run from one character up to one less than the row: for DEMO1 they are D, DE, DEM
    // and DEMO. A row with a short compare length must still match some of them.
    for (std::size_t cut = 1; cut < row.size(); ++cut) probes.push_back(lumpName(row.substr(0, cut)));
    // For a row of eight characters the added text is cut off again and the probe equals the row.
    // For shorter rows the probe goes on behind the name and tests the prefix rule.
    probes.push_back(lumpName(row + "1"));
    probes.push_back(lumpName(row + "ZZZZZZZZ"));
    std::string changed = row;
    // Raises the last character by one. MAP01 becomes MAP02, another row of the same list, so a
    // changed name may well match, but at a different index.
    changed.back() = static_cast<char>(changed.back() + 1);
    probes.push_back(lumpName(changed));
    ProbeName withGap = lumpName(row);
    // Rows of two characters are left alone, as the gap would replace their last character.
    if (row.size() > 2) withGap[1] = '\0';  // a NUL early, text after it
    probes.push_back(withGap);
  }
  return probes;
}

// Two overloads, one for catalogues and one for level lists, give probeNames the same plain
// strings from either kind of list.
std::vector<std::string> rowNamesOf(NameCatalogue catalogue) {
  std::vector<std::string> names;
  for (const CatalogueRow& row : catalogue) names.emplace_back(row.name);
  return names;
}

std::vector<std::string> rowNamesOf(const LevelNameList& list) {
  std::vector<std::string> names;
  for (const char* name : list.names) names.emplace_back(name);
  return names;
}

TEST(NameIndexTest, AnswersLikeTheLinearScanOfEveryCatalogue) {
  // The probes come from the rows of all six catalogues together, so each index is also tried with
  // the names of the other five, which it mostly has to reject.
  std::vector<std::string> everyRow;
  for (NameCatalogue catalogue :
       {demoCatalogue, soundCatalogue, graphicsCatalogue, doomMusicCatalogue, doom2MusicCatalogue, wallPatchCatalogue})
    for (const std::string& row : rowNamesOf(catalogue)) everyRow.push_back(row);
  const std::vector<ProbeName> probes = probeNames(everyRow);
  for (NameCatalogue catalogue : {demoCatalogue, soundCatalogue, graphicsCatalogue, doomMusicCatalogue,
                                  doom2MusicCatalogue, wallPatchCatalogue}) {
    // The index is built once for a catalogue and then asked for every probe. The linear scan
    // serves as the reference, so the two must change together if the matching rule does.
    const NameIndex index(catalogue);
    for (const ProbeName& probe : probes)
      EXPECT_EQ(index.matches(probe.data()), matchesCatalogue(probe.data(), catalogue))
          << std::string(probe.data(), strnlen(probe.data(), 8)) << " in a catalogue starting "
          << catalogue.front().name;
  }
}

TEST(NameIndexTest, FindsTheSameLevelIndexAsTheLinearScan) {
  for (const LevelNameList* list : {&episodeLevelNames, &mapLevelNames}) {
    const NameIndex index(*list);
    // Here the position is compared and not just whether something matched, since the seen flags
    // depend on the exact index.
    for (const ProbeName& probe : probeNames(rowNamesOf(*list)))
      EXPECT_EQ(index.find(probe.data()), findLevelIndex(probe.data(), *list))
          << std::string(probe.data(), strnlen(probe.data(), 8));
  }
  EXPECT_EQ(NameIndex(episodeLevelNames).find(lumpName("E1M10").data()), std::optional<std::size_t>(0));
  EXPECT_EQ(NameIndex(mapLevelNames).find(lumpName("MAP32").data()), std::optional<std::size_t>(31));
  EXPECT_EQ(NameIndex(mapLevelNames).find(lumpName("MAP33").data()), std::nullopt);
}

// Rows that decide on fewer than two characters, and rows that overlap, where the first
// matching row in list order must win whichever of them the index tests first.
TEST(NameIndexTest, KeepsListOrderWithShortAndOverlappingRows) {
  // The order of the rows matters. Compared over one character, MAP1, M and MAP all accept a name
  // that begins with M, and the first of them, index 0, must win. For a name that begins with A
  // the answer is AB, index 3, although A follows it.
  constexpr const char* names[] = {"MAP1", "M", "MAP", "AB", "A"};
  const LevelNameList overlapping{names, 4};
  const LevelNameList comparedOverOne{names, 1};
  for (const LevelNameList* list : {&overlapping, &comparedOverOne}) {
    const NameIndex index(*list);
    for (const char* probe : {"MAP1", "MAP12", "MAP", "MAP2", "M", "MX", "AB", "ABC", "A", "AC", "B", ""})
      EXPECT_EQ(index.find(lumpName(probe).data()), findLevelIndex(lumpName(probe).data(), *list))
          << probe << " over " << list->compareLength;
  }
  EXPECT_EQ(NameIndex(comparedOverOne).find(lumpName("MAP12").data()), std::optional<std::size_t>(0));
  // Over four characters the row M includes the padding behind it, so it accepts the name M, at
  // index 1, but not MX.
  EXPECT_EQ(NameIndex(overlapping).find(lumpName("MX").data()), std::nullopt);
  EXPECT_EQ(NameIndex(overlapping).find(lumpName("M").data()), std::optional<std::size_t>(1));

  // A row compared over one character comes before a longer row that matches too.
  constexpr CatalogueRow rows[] = {CatalogueRow::prefix("MX", 1), "MAP1"};
  // The first row decides on M alone and the second on all of MAP1. The name MAP1 satisfies both
  // and must get index 0, although the second row fits it better. NAP1 differs in its first
  // character and satisfies neither.
  const NameIndex catalogueIndex{NameCatalogue{rows}};
  EXPECT_EQ(catalogueIndex.find(lumpName("MAP1").data()), std::optional<std::size_t>(0));
  EXPECT_EQ(catalogueIndex.find(lumpName("NAP1").data()), std::nullopt);
}

}  // namespace
}  // namespace veldrun

// ---- the listing line against the C library's formatting --------------------------------
namespace veldrun {
namespace {

// Takes the name's length separately, since some names hold a NUL in the middle. The length must
// not exceed the eight bytes of the field; bytes that are not given stay NUL.
DirectoryEntry entryOf(const char* name, std::size_t nameBytes, std::uint32_t filePos, std::uint32_t size) {
  DirectoryEntry entry{};
  entry.filePos = filePos;
  entry.size = size;
  std::memcpy(entry.name, name, nameBytes);
  return entry;
}

// Uses a new console for each call, so the result is the output of this one entry.
std::string printedBy(const DirectoryEntry& entry, bool namesOnly) {
  test::TestConsole console;
  printListingLine(console, entry, namesOnly);
  return console.output;
}

// Builds the expected line with snprintf, from the name as it should be shown. The longest line,
// with a size of eleven characters, has 34 characters including its line break and fits in the
// buffer.
std::string printfLine(const std::string& name, std::uint32_t filePos, std::uint32_t size) {
  char line[64];
  // The size goes through a signed 32-bit integer before it is widened to long. Where long has 64
  // bits, a direct conversion would print 0xFFFFFFFF as 4294967295 and not as -1.
  std::snprintf(line, sizeof line, "%8s, 0x%08lx, %8ld\n", name.c_str(), static_cast<unsigned long>(filePos),
                static_cast<long>(static_cast<std::int32_t>(size)));
  return line;
}

TEST(ListingLineTest, MatchesTheCLibraryFormatting) {
  // The stored bytes and their number, with the text the line should show. The length 7 for ABC, a
  // NUL and DEF puts text behind the NUL, which must not be printed.
  const struct {
    const char* name;
    std::size_t nameBytes;
    const char* shown;  // the name as the line shows it
  } names[] = {
      {"", 0, ""},
      {"A", 1, "A"},
      {"THINGS", 6, "THINGS"},
      {"LINEDEFS", 8, "LINEDEFS"},
      {"ABC\0DEF", 7, "ABC"},
      {"X\x01Y", 3, "X?Y"},
      {"\x7F", 1, "?"},
  };
  // The positions need leading zeros in different numbers, none for the last two, and contain
  // hexadecimal letters, which are printed in lower case.
  const std::uint32_t positions[] = {0, 0xC, 0x1234, 0xABCDEF01, 0xFFFFFFFF};
  // The sizes lie around the field width of eight: 9999999 gets one space, 99999999 fills the
  // field and 100000000 goes beyond it. On the negative side 0xFFFFFF9C is -100, and 0xFFF0BDC0 is
  // -1000000, which fills the field exactly.
  const std::uint32_t sizes[] = {0,          7,          5678,       9999999,    99999999,  100000000,
                                 2147483647, 0xFFFFFFFF, 0xFFFFFF9C, 0x80000000, 0xFFF0BDC0};
  // Combines 7 names, 5 positions and 11 sizes, 385 entries, each printed in both forms.
  for (const auto& name : names)
    for (const std::uint32_t position : positions)
      for (const std::uint32_t size : sizes) {
        const DirectoryEntry entry = entryOf(name.name, name.nameBytes, position, size);
        EXPECT_EQ(printedBy(entry, false), printfLine(name.shown, position, size)) << name.shown << " " << size;
        EXPECT_EQ(printedBy(entry, true), std::string(name.shown) + "\n");
      }
}

TEST(ListingLineTest, ShowsTheExampleEntries) {
  // These lines are written out by hand, so they also hold the format string of the snprintf
  // reference to the intended layout.
  EXPECT_EQ(printedBy(entryOf("THINGS", 6, 0x1234, 5678), false), "  THINGS, 0x00001234,     5678\n");
  EXPECT_EQ(printedBy(entryOf("THINGS", 6, 0x1234, 5678), true), "THINGS\n");
  EXPECT_EQ(printedBy(entryOf("BIGLUMP", 7, 0, 0xFFFFFFFF), false), " BIGLUMP, 0x00000000,       -1\n");
  EXPECT_EQ(printedBy(entryOf("ABCDEFGH", 8, 0xFFFFFFFF, 0x80000000), false), "ABCDEFGH, 0xffffffff, -2147483648\n");
}

}  // namespace
}  // namespace veldrun
