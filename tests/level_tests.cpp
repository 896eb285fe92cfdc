// Tests of the level analysis: the thing catalogue, reading THINGS lumps into counts and
// play modes, and the level summary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/EndOnBadLevel.h"
#include "common/Cp437.h"
#include "common/RunEnd.h"
#include "level/ThingCatalogue.h"
#include "level/ThingStatistics.h"
#include "support/Fixtures.h"
#include "support/MemoryFiles.h"
#include "support/RunProgram.h"
#include "support/TestConsole.h"
#include "support/WadBuilder.h"
#include "text/LevelSummary.h"

namespace veldrun {
namespace {

using test::Thing;
using test::WadBuilder;

// ---- the catalogue ------------------------------------------------------------

TEST(ThingCatalogue, ExactlyTheseTypesInAscendingOrder) {
  // The set keeps the expected types sorted and without duplicates, so comparing it with the
  // catalogue's types in row order checks membership, order and uniqueness in one step.
  std::set<int> expected;
  // Both ends of each range belong to the catalogue. The ranges add up to 89 + 8 + 6 + 2 + 5 + 1 +
  // 1 + 5 + 6 = 123 types, the size asserted below, so a new catalogue row needs a change in both
  // places.
  const std::pair<int, int> ranges[] = {{1, 89},      {2001, 2008}, {2010, 2015}, {2018, 2019}, {2022, 2026},
                                        {2028, 2028}, {2035, 2035}, {2045, 2049}, {3001, 3006}};
  for (const auto& [first, last] : ranges)
    for (int t = first; t <= last; ++t) expected.insert(t);
  ASSERT_EQ(thingCatalogue.size(), 123u);
  std::vector<int> types;
  for (const ThingTypeInfo& row : thingCatalogue) {
    types.push_back(row.type);
    // This has to stop the test on a null pointer, because the next line builds a std::string from
    // it, which is undefined for null.
    ASSERT_NE(row.sprite, nullptr);
    ASSERT_NE(std::string(row.sprite), "") << row.type;
  }
  EXPECT_EQ(types, std::vector<int>(expected.begin(), expected.end()));
  EXPECT_EQ(thingCatalogue.front().type, 1);
  EXPECT_EQ(thingCatalogue.back().type, 3006);
}

// The whole map is compared, so a category that gains or loses a row fails even if the total stays
// at 123. A category without rows would have no key at all.
TEST(ThingCatalogue, RowsPerCategory) {
  std::map<ThingCategory, int> rows;
  for (const ThingTypeInfo& row : thingCatalogue) ++rows[row.category];
  using enum ThingCategory;
  EXPECT_EQ(rows, (std::map<ThingCategory, int>{
                      {Boss, 5}, {Monster, 14}, {Weapon, 7}, {Ammo, 9}, {Bonus, 14}, {Key, 6}, {Misc, 68}}));
}

TEST(ThingCatalogue, NamedRows) {
  struct Row {
    int type;
    const char* sprite;
    ThingCategory category;
  };
  using enum ThingCategory;
  // The sprite does not decide the category: SARG is Misc as type 21 but Monster as types 58 and
  // 3002, so each row is checked for both.
  const Row rows[] = {{1, "PLAY", Misc},     {7, "SPID", Boss},       {11, "-", Misc},      {21, "SARG", Misc},
                      {58, "SARG", Monster}, {3002, "SARG", Monster}, {64, "VILE", Boss},   {82, "SGN2", Weapon},
                      {83, "MEGA", Bonus},   {88, "BBRN", Boss},      {89, "-", Misc},      {2035, "BAR1", Misc},
                      {2045, "PVIS", Bonus}, {2049, "SBOX", Ammo},    {3003, "BOSS", Boss}, {3006, "SKUL", Monster},
                      {5, "BKEY", Key},      {40, "BSKU", Key},       {17, "CELP", Ammo},   {59, "GOR2", Misc}};
  for (const Row& r : rows) {
    const auto found = std::find_if(thingCatalogue.begin(), thingCatalogue.end(),
                                    [&](const ThingTypeInfo& row) { return row.type == r.type; });
    // An assertion rather than an expectation, since the lines after it dereference the iterator.
    ASSERT_NE(found, thingCatalogue.end()) << r.type;
    EXPECT_STREQ(found->sprite, r.sprite) << r.type;
    EXPECT_EQ(found->category, r.category) << r.type;
  }
}

TEST(FindThingCategory, FindsCataloguedTypesOnly) {
  using enum ThingCategory;
  EXPECT_EQ(findThingCategory(1), Misc);
  EXPECT_EQ(findThingCategory(3006), Monster);
  EXPECT_EQ(findThingCategory(21), Misc);
  EXPECT_EQ(findThingCategory(58), Monster);
  EXPECT_EQ(findThingCategory(16), Boss);
  // These are the numbers in and around the gaps between the catalogued ranges, then the 16-bit
  // limits and negatives. -3001 makes sure that the sign is not dropped, which would turn it into
  // the known type 3001.
  for (const int missing :
       {0, 90, 2000, 2009, 2016, 2017, 2020, 2021, 2027, 2029, 2044, 2050, 3000, 3007, 32767, -1, -32768, -3001})
    EXPECT_EQ(findThingCategory(static_cast<std::int16_t>(missing)), std::nullopt) << missing;
}

// ---- the statistics ------------------------------------------------------------

struct Counted {
  // Can be filled even when error is set, because count() stores the counts before it lets
  // EndOnBadLevel judge the level.
  ThingCounts counts;
  std::optional<std::string> error;  // the message with which veldrun ends its run at the level
};

// Takes nothing: what veldrun would print is not the point here.
struct NoReports final : SurveyReports {
  void listedEntry(const WadFile&, const ListedEntry&) override {}
  void countedLevel(const WadFile&, const CountedLevel&) override {}
  void finishedFile(const WadFile&) override {}
};

// Builds a WAD in memory with MAP01 as entry 0 and THINGS as entry 1, then takes it through
// opening, directory reading, counting and EndOnBadLevel. With statedSize a test can have the
// directory promise more bytes than the lump holds.
Counted count(const std::string& lump, std::optional<std::uint32_t> statedSize = {}) {
  test::MemoryFiles files;
  WadBuilder builder;
  builder.lump("MAP01");
  if (statedSize)
    builder.sizedLump("THINGS", lump, *statedSize).directoryFirst();
  else
    builder.lump("THINGS", lump);
  files.add("T.WAD", builder.build());
  WadFile wad;
  Counted result;
  try {
    openWad(wad, "T.WAD", "T.WAD", files.fileSystem().open);
    DirectoryEntry things{};
    // A broken fixture throws a type the catch below does not take, so it fails the test instead
    // of passing for an error of the level.
    if (!readDirectoryEntry(wad, 1, things)) throw std::logic_error("fixture has no THINGS entry");
    const CountedLevel level{"MAP01", things, collectThingStatistics(*wad.stream, things)};
    // The counts must be copied out before countedLevel runs, as that call may throw RunEnd and
    // skip whatever follows it.
    result.counts = level.statistics.counts;
    NoReports none;
    EndOnBadLevel(none).countedLevel(wad, level);
  } catch (const RunEnd& end) {
    result.error = end.errorMessage;
  }
  return result;
}

Counted countThings(const std::vector<Thing>& things) { return count(test::thingsLump(things)); }

TEST(ThingStatistics, PlayModesFromStartSpots) {
  struct Case {
    std::vector<Thing> things;
    std::uint16_t modes;
  };
  // Repeated type 1 spots do not stand in for 2, 3 and 4, and those three without type 1 give no
  // mode. Order does not matter. Deathmatch needs four spots of type 11, so three give nothing.
  // The flags vary from 0 to 0x10 to show that they play no part in the modes.
  const Case cases[] = {
      {{}, 0},
      {{{1, 0}}, SinglePlayer},
      {{{1, 0}, {1, 7}, {1, 0x10}}, SinglePlayer},
      {{{1, 0}, {2, 0}, {3, 0}}, SinglePlayer},
      {{{2, 0}, {3, 0}, {4, 0}}, 0},
      {{{4, 0}, {3, 0}, {2, 0}, {1, 0}}, SinglePlayer | Cooperative},
      {{{11, 0}, {11, 0}, {11, 0}}, 0},
      {{{11, 0}, {11, 0}, {11, 0x10}, {11, 7}}, Deathmatch},
      {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {11, 0}, {11, 0}, {11, 0}, {11, 0}}, SinglePlayer | Cooperative | Deathmatch},
  };
  for (const auto& c : cases) {
    const Counted r = countThings(c.things);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.counts.playModes, c.modes);
    for (const auto& column : r.counts.counts)
      for (const auto n : column) EXPECT_EQ(n, 0);  // start spots are never counted
  }
}

TEST(ThingStatistics, SkillBitsEachCountOnTheirOwnAndMultiplayerAlone) {
  struct Case {
    std::uint16_t flags;
    std::array<int, 4> columns;  // S12, S3, S45, Mul
  };
  // Bits 0, 1 and 2 each add to their own skill column, but bit 4 overrides them: 0x17 counts in
  // Mul alone, and so does 0xFFFF. 0xFFE8 has every bit set except these four and counts nowhere.
  const Case cases[] = {{0x01, {1, 0, 0, 0}}, {0x02, {0, 1, 0, 0}},   {0x04, {0, 0, 1, 0}},   {0x07, {1, 1, 1, 0}},
                        {0x05, {1, 0, 1, 0}}, {0x10, {0, 0, 0, 1}},   {0x17, {0, 0, 0, 1}},   {0x00, {0, 0, 0, 0}},
                        {0x08, {0, 0, 0, 0}}, {0xFFE8, {0, 0, 0, 0}}, {0xFFFF, {0, 0, 0, 1}}, {0x0F, {1, 1, 1, 0}}};
  for (const auto& c : cases) {
    const Counted r = countThings({{3001, c.flags}});
    ASSERT_FALSE(r.error);
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(r.counts.counts[column][static_cast<int>(ThingCategory::Monster)], c.columns[column])
          << std::hex << c.flags << " column " << column;
  }
}

TEST(ThingStatistics, SpecialTypesAreNeverCountedOrLookedUp) {
  // All five types have catalogue rows and flags that would put an ordinary thing in at least one
  // column, so zeros throughout mean they were left out for their type.
  const Counted r = countThings({{14, 0x17}, {87, 7}, {89, 7}, {11, 0x10}, {2, 7}});
  ASSERT_FALSE(r.error);
  for (const auto& column : r.counts.counts)
    for (const auto n : column) EXPECT_EQ(n, 0);
}

TEST(ThingStatistics, UnknownThingsAreFatalOnlyWhenCounted) {
  struct Case {
    std::vector<Thing> things;
    std::optional<std::string> error;
  };
  // An unknown type matters only if its flags select a column: 0 and 0x08 select none, so those
  // two levels pass. The message gives the type as a signed number, hence -1 and not 65535.
  const Case cases[] = {
      {{{5000, 0}}, {}},
      {{{0, 0x08}}, {}},
      {{{5000, 0x01}}, "unknown thing 5000 in file T.WAD"},
      {{{0, 0x10}}, "unknown thing 0 in file T.WAD"},
      {{{-1, 0x04}}, "unknown thing -1 in file T.WAD"},
      {{{-32768, 0x02}}, "unknown thing -32768 in file T.WAD"},
      {{{3001, 1}, {90, 1}, {91, 1}}, "unknown thing 90 in file T.WAD"},  // the first one met
  };
  for (const auto& c : cases) EXPECT_EQ(countThings(c.things).error, c.error);
}

TEST(ThingStatistics, RecordCountIsTheSizeDividedByTen) {
  const std::string twoThings = test::thingsLump({{3001, 1}, {3001, 1}});
  // Division rounds down: 9 bytes make 0 records, and 25 bytes make 2 with five left over that
  // neither count nor cause an error.
  const std::pair<std::string, int> cases[] = {
      {"", 0}, {std::string(9, '\x7F'), 0}, {twoThings + "\x01\x02\x03\x04\x05", 2}, {twoThings, 2}};
  for (const auto& [lump, monsters] : cases) {
    const Counted r = count(lump);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.counts.counts[S12][static_cast<int>(ThingCategory::Monster)], monsters);
  }
}

TEST(ThingStatistics, ShortLumpsFailWhenTheReadingReachesTheMissingRecord) {
  const std::string twoThings = test::thingsLump({{3001, 1}, {3001, 1}});
  // A stated size of 30 promises three records while the lump holds two, so the third cannot be
  // read. 0xFFFFFFFF promises 429,496,729 records and has to fail in the same way.
  EXPECT_EQ(count(twoThings, 30).error, "unable to read file 'T.WAD'");
  EXPECT_EQ(count(twoThings, 0xFFFFFFFF).error, "unable to read file 'T.WAD'");
  // An unknown thing before the missing record is reported first.
  EXPECT_EQ(count(test::thingsLump({{90, 1}}), 20).error, "unknown thing 90 in file T.WAD");
}

TEST(ThingStatistics, CountsAreNotWrappedAndUnknownTypesAreCountedPerRecord) {
  // One more than 65,536, so a 16-bit counter would show 1 here. With flags 0x07 each record
  // counts in all three skill columns.
  std::vector<Thing> things(65537, Thing{3001, 0x07});
  things.push_back({90, 0x03});  // looked up for two columns, one record
  things.push_back({90, 0x10});
  things.push_back({-2, 0x04});
  things.push_back({91, 0x08});  // counted in no column: never looked up
  ThingTally tally;
  for (const Thing& t : things) tally.add({t.type, t.flags});
  const ThingCounts counts = tally.finish();
  // 65,537 monsters and the four unknown things; records that count in no column are included.
  EXPECT_EQ(counts.records, 65541u);
  EXPECT_EQ(counts.counts[S12][static_cast<int>(ThingCategory::Monster)], 65537u);
  // The thing of type -2 has the flag for this column but no category, so it does not enter the
  // total either.
  EXPECT_EQ(counts.counts[S45][totalRow], 65537u);
  EXPECT_EQ(counts.counts[Mul][totalRow], 0u);
  // Type 90 stands at 2 for its two records, although the first of them selects two columns. Type
  // 91 is absent because its flags select none.
  EXPECT_EQ(counts.unknownTypes, (std::map<std::int16_t, std::uint64_t>{{-2, 1}, {90, 2}}));
  ASSERT_TRUE(tally.firstUnknown());
  EXPECT_EQ(tally.firstUnknown()->type, 90);
  // Record numbers start at 0: the monsters take 0 to 65536, which makes the first unknown thing
  // 65537.
  EXPECT_EQ(tally.firstUnknown()->record, 65537u);
}

// ---- the summary ------------------------------------------------------------------

std::string summaryOf(const CountedLevel& level, const std::string& displayName = "MYLEVELS.WAD") {
  // The WAD is never opened; the summary gets its file name from displayName. The returned text is
  // in code page 437, so callers convert it before comparing it with UTF-8 literals.
  WadFile wad;
  wad.displayName = displayName;
  test::TestConsole console;
  printLevelSummary(console, wad, level);
  return console.output;
}

CountedLevel levelNamed(const std::string& name, const ThingCounts& counts = {}) {
  // The directory entry and the other statistics stay empty, so a test can set any counts without
  // building a lump.
  return {name, DirectoryEntry{}, ThingStatistics{counts, {}, {}}};
}

TEST(LevelSummary, TheMylevelsExample) {
  Counted r = countThings(test::myLevelsThings());
  ASSERT_FALSE(r.error);
  EXPECT_EQ(cp437ToUtf8(summaryOf(levelNamed("MAP01", r.counts))),
            test::readFile(test::goldenFolder() / "level_summary_mylevels.txt"));
}

TEST(LevelSummary, CountsAndTotalsShowModulo65536) {
  // 65,535 monsters and two things of type 2035 (Misc) give a total of 65,537. The stored total
  // keeps that value, and only the printed one is reduced: 65537 - 65536 = 1. The monsters still
  // fit in 16 bits and print in full.
  std::vector<Thing> things(65535, Thing{3001, 0x01});
  things.push_back({2035, 0x01});
  things.push_back({2035, 0x01});
  const Counted r = countThings(things);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.counts.counts[S12][totalRow], 65537u);
  const std::string out = cp437ToUtf8(summaryOf(levelNamed("MAP01", r.counts)));
  EXPECT_NE(out.find("║ Monster : 65535    0    0    0 │ Ammo    :    0    0    0    0 ║\n"), std::string::npos);
  EXPECT_NE(out.find("║ Keys    :    0    0    0    0 │ Misc    :    2    0    0    0 ║\n"), std::string::npos);
  EXPECT_NE(out.find("║ Bonus   :    0    0    0    0 │ Total   :    1    0    0    0 ║\n"), std::string::npos);
}

TEST(LevelSummary, MarksNamesAndWideCounts) {
  ThingCounts counts;
  counts.playModes = SinglePlayer | Deathmatch;
  // Five digits do not fit the four-character column, so the row grows by one character instead of
  // losing a digit.
  counts.counts[Mul][static_cast<int>(ThingCategory::Misc)] = 65535;
  counts.counts[Mul][totalRow] = 65535;
  const std::string out = cp437ToUtf8(summaryOf(levelNamed("E1M1", counts), "SHORT1"));
  EXPECT_NE(out.find("║       SHORT1 │ E1M1  ║ ║ Single Player: √ │ Deathmatch: √ │ Cooperative: - ║\n"),
            std::string::npos);
  EXPECT_NE(out.find("║ Keys    :    0    0    0    0 │ Misc    :    0    0    0 65535 ║\n"), std::string::npos);
  EXPECT_NE(out.find("║ Bonus   :    0    0    0    0 │ Total   :    0    0    0 65535 ║\n"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 11);
}

TEST(LevelSummary, EmptyLevelShowsZerosAndDashes) {
  const std::string out = cp437ToUtf8(summaryOf(levelNamed("MAP31")));
  EXPECT_NE(out.find("Single Player: - │ Deathmatch: - │ Cooperative: -"), std::string::npos);
  EXPECT_NE(out.find("║ Bonus   :    0    0    0    0 │ Total   :    0    0    0    0 ║\n"), std::string::npos);
}

}  // namespace
}  // namespace veldrun

// ---- the category table against a scan of the catalogue ------------------------
namespace veldrun {
namespace {

// A plain linear search that serves as the reference for findThingCategory. Both sides are cut to
// the same 16 bits, so -1 is compared as 65535 and matches no row.
std::optional<ThingCategory> scanCatalogue(std::int16_t type) {
  for (const ThingTypeInfo& row : thingCatalogue)
    if (static_cast<std::uint16_t>(row.type) == static_cast<std::uint16_t>(type)) return row.category;
  return std::nullopt;
}

TEST(ThingTableTest, GivesTheCategoryOfTheFirstMatchingRowForEveryType) {
  int known = 0;
  // The counter is an int because an int16_t could never exceed INT16_MAX and the loop would not
  // end.
  for (int value = INT16_MIN; value <= INT16_MAX; ++value) {
    const auto type = static_cast<std::int16_t>(value);
    const auto expected = scanCatalogue(type);
    // Stops at the first mismatch, as a broken lookup could otherwise report up to 65,536
    // failures.
    ASSERT_EQ(findThingCategory(type), expected) << value;
    if (expected) ++known;
  }
  // Guards against both lookups agreeing only because neither finds anything.
  EXPECT_EQ(known, 123);  // the catalogue's rows, each type once
  EXPECT_EQ(findThingCategory(3004), ThingCategory::Monster);
  EXPECT_EQ(findThingCategory(0), std::nullopt);
  EXPECT_EQ(findThingCategory(-1), std::nullopt);
}

}  // namespace
}  // namespace veldrun
