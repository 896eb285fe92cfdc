// Hostile WADs run through the built program: broken headers, directories that lie,
// names that hold control bytes, THINGS lumps that point nowhere, counters that wrap and
// files too large for a signed 32-bit position. Each ends with its report or one fatal
// message and status 1, and no byte of the file reaches the terminal raw.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/HostileWads.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun::test {
namespace {

// Runs veldrun in a folder with these arguments and this LANG.
ProgramResult runIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                    const std::string& lang = "C.UTF-8", int timeoutSeconds = 60) {
  ProgramRun run;
  run.arguments = arguments;
  run.environment = {{"LANG", lang}};
  run.workingFolder = folder;
  run.timeoutSeconds = timeoutSeconds;
  return runProgram(run);
}

class HostileFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, EndWithTheirReportOrOneFatalMessage) {
  const HostileCase& c = GetParam();
  TemporaryFolder folder;
  writeFile(folder / wadName, c.wad);
  std::vector<std::string> arguments = c.switches;
  arguments.push_back(wadName);
  const ProgramResult result = runIn(folder.path(), arguments, c.lang, 20);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
}

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, testing::ValuesIn(hostileCases()), caseName<HostileCase>);

// Runs the program on one WAD in a fresh folder under the given name.
ProgramResult runOn(const std::string& bytes, const std::vector<std::string>& switches,
                    const std::string& name = wadName) {
  TemporaryFolder folder;
  writeFile(folder / name, bytes);
  std::vector<std::string> arguments = switches;
  arguments.push_back(name);
  return runIn(folder.path(), arguments);
}

// Two WADs whose reports must be the same, byte for byte, and both end well.
void expectSameReports(const std::string& hostile, const std::string& plain, const std::vector<std::string>& switches) {
  const ProgramResult got = runOn(hostile, switches);
  const ProgramResult expected = runOn(plain, switches);
  EXPECT_EQ(got.exitStatus, 0) << got.error;
  EXPECT_EQ(expected.exitStatus, 0) << expected.error;
  EXPECT_FALSE(expected.output.empty());
  EXPECT_EQ(got.output, expected.output);
  EXPECT_EQ(got.error, "");
}

std::vector<Thing> repeated(Thing thing, std::size_t count, std::vector<Thing> things = {}) {
  things.insert(things.end(), count, thing);
  return things;
}

TEST(HostileCounters, ThingCountsWrapPast65535) {
  const Thing zombieman{3004, 0x07}, start{1, 0x07};
  // 65,537 zombiemen count as one in every skill class, 65,536 as none.
  expectSameReports(WadBuilder().level("MAP01", repeated(zombieman, 65537, {start})).build(),
                    WadBuilder().level("MAP01", {start, zombieman}).build(), {"-l", "-y"});
  expectSameReports(WadBuilder().level("MAP01", repeated(zombieman, 65536, {start})).build(),
                    WadBuilder().level("MAP01", {start}).build(), {"-l", "-y"});
}

TEST(HostileCounters, DeathmatchStartCountWrapsPast65535) {
  const Thing deathmatchStart{11, 0};
  // 65,538 starts count as two, too few for deathmatch; 65,540 as four, enough.
  expectSameReports(WadBuilder().level("MAP01", repeated(deathmatchStart, 65538)).build(),
                    WadBuilder().level("MAP01", repeated(deathmatchStart, 2)).build(), {"-l", "-y"});
  expectSameReports(WadBuilder().level("MAP01", repeated(deathmatchStart, 65540)).build(),
                    WadBuilder().level("MAP01", repeated(deathmatchStart, 4)).build(), {"-l", "-y"});
}

TEST(HostileCounters, ListingOfMoreThan65535EntriesWithoutPauseListsThemAll) {
  WadBuilder wad;
  constexpr int entries = 65600;
  for (int i = 0; i < entries; ++i) wad.entry("L" + std::to_string(i), 0, 0);
  const ProgramResult result = runOn(wad.build(), {"-d", "-n", "-y"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.error, "");
  std::string expected;
  for (int i = 0; i < entries; ++i) expected += "L" + std::to_string(i) + "\n";
  EXPECT_EQ(result.output, expected);
}

TEST(HostileLevels, MarkerWithoutThingsIsReplacedByTheNext) {
  const std::vector<Thing> things = {{1, 7}, {3001, 4}};
  expectSameReports(WadBuilder().lump("MAP01").level("E1M1", things).build(),
                    WadBuilder().level("E1M1", things).build(), {"-l", "-y"});
}

TEST(HostileLevels, BytesAfterTheLastWholeRecordAreNotRead) {
  const std::string records = thingsLump({{1, 7}, {3004, 1}});
  // Five bytes of an unknown thing after the two records: never read, never an error.
  const std::string tail = thingsLump({{4242, 7}}).substr(0, 5);
  expectSameReports(WadBuilder().lump("MAP01").lump("THINGS", records + tail).build(),
                    WadBuilder().lump("MAP01").lump("THINGS", records).build(), {"-l", "-y"});
}

// Writes a sparse file of the given size with bytes at some positions; the holes cost
// no disk.
void writeSparse(const std::filesystem::path& path, std::uint64_t size,
                 const std::map<std::uint64_t, std::string>& pieces) {
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(path, size);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [position, bytes] : pieces) {
    out.seekp(static_cast<std::streamoff>(position));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_TRUE(out.good());
}

// A WAD of 3.75 GiB: its lumps lie beyond 2^31 and its directory near the top of the
// 32-bit range, so no position fits a signed 32-bit offset.
class HugeSparseWad : public testing::Test {
 protected:
  static constexpr std::uint32_t markerAt = 0x80000000, thingsAt = 0x9000000A, directoryAt = 0xF0000000;
  static inline const std::vector<Thing> things = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {3004, 7}, {2001, 0x10}};

  void SetUp() override {
    const std::string lump = thingsLump(things);
    const std::string directory = entryBytes(markerAt, 0, "MAP01") +
                                  entryBytes(thingsAt, static_cast<std::uint32_t>(lump.size()), "THINGS") +
                                  entryBytes(0xA0000000, 0x80000000, "BIGSIZE") + entryBytes(0xFFFFFFFF, 0, "D_RUNNIN");
    writeSparse(folder / wadName, std::uint64_t{directoryAt} + directory.size(),
                {{0, rawWad(4, directoryAt, "")}, {thingsAt, lump}, {directoryAt, directory}});
  }

  ProgramResult run(std::vector<std::string> switches) {
    switches.push_back(wadName);
    return runIn(folder.path(), switches);
  }

  TemporaryFolder folder;
};

TEST_F(HugeSparseWad, ListsPositionsAbove2GiBAndSizesAsSigned) {
  const ProgramResult result = run({"-d", "-y"});
  EXPECT_EQ(result.output,
            "   MAP01, 0x80000000,        0\n"
            "  THINGS, 0x9000000a,       60\n"
            " BIGSIZE, 0xa0000000, -2147483648\n"
            "D_RUNNIN, 0xffffffff,        0\n");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(HugeSparseWad, SummariesReadTheThingsBeyond2GiB) {
  const std::vector<std::string> switches = {"-f", "-l", "-y"};
  const ProgramResult result = run(switches);
  const ProgramResult small =
      runOn(WadBuilder().level("MAP01", things).entry("BIGSIZE", 0, 0).entry("D_RUNNIN", 0, 0).build(), switches);
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.output, small.output);
  EXPECT_NE(result.output.find("MAP01 √"), std::string::npos);
}

// A 4 GiB file whose directory starts 16 bytes before 2^32: its second entry lies at
// 2^32, past the end, and must not wrap around to the header at the start of the file.
TEST(HostileDirectory, SecondEntryAt4GiBDoesNotWrapToTheHeader) {
  TemporaryFolder folder;
  writeSparse(folder / wadName, std::uint64_t{1} << 32,
              {{0, rawWad(2, 0xFFFFFFF0, "")}, {0xFFFFFFF0, entryBytes(0, 0, "LAST")}});
  const ProgramResult result = runIn(folder.path(), {"-d", "-y", wadName});
  EXPECT_EQ(result.output, "    LAST, 0x00000000,        0\n");
  EXPECT_EQ(result.error, readError);
  EXPECT_EQ(result.exitStatus, 1);
}

// File names as the platform gives them, and how they are shown: in the summaries
// upper-cased, in the messages as the path; control bytes and bytes that are not UTF-8
// as "?", never cut.
struct NameCase {
  std::string what;
  std::string fileName;
  std::string shownInSummary;  // UTF-8 output
  std::string shownInMessage;
};

std::vector<NameCase> nameCases() {
  const std::string longName = std::string(220, 'x') + ".wad";
  return {
      {"escape sequence and controls", "a\x1b[2J\x07\tb.wad", "A?[2J??B.WAD", "a?[2J??b.wad"},
      {"line end and carriage return", "one\ntwo\r.wad", "ONE?TWO?.WAD", "one?two?.wad"},
      {"invalid UTF-8", "bad\xff\xfe\xc3.wad", "BAD???.WAD", "bad???.wad"},
      {"UTF-8 outside code page 437", "\xe6\x97\xa5.wad", "?.WAD", "?.wad"},
      {"UTF-8 inside code page 437", "caf\xc3\xa9.wad", "CAFé.WAD", "café.wad"},
      {"220 characters", longName, std::string(220, 'X') + ".WAD", longName},
  };
}

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class HostileNames : public testing::TestWithParam<NameCase> {};

TEST_P(HostileNames, AreShownWholeInTheFileSummary) {
  const NameCase& c = GetParam();
  const ProgramResult result = runOn(rawWad(0, 12, ""), {"-f"}, c.fileName);
  // The field is 12 characters wide; a UTF-8 continuation byte is no character of its own.
  std::size_t characters = 0;
  for (const char ch : c.shownInSummary) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  const std::string padded(characters < 12 ? 12 - characters : 0, ' ');
  EXPECT_EQ(result.output, emptyFileSummary("║ " + padded + c.shownInSummary + " ║"));
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_P(HostileNames, AreShownWholeInTheLevelSummary) {
  const NameCase& c = GetParam();
  const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).build();
  const ProgramResult result = runOn(wad, {"-l"}, c.fileName);
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  EXPECT_NE(result.output.find(" " + c.shownInSummary + " │ MAP01 "), std::string::npos) << result.output;
}

TEST_P(HostileNames, AreShownWholeInMessages) {
  const NameCase& c = GetParam();
  EXPECT_EQ(runOn("PWAD", {"-f"}, c.fileName).error, "\nError: unable to read file '" + c.shownInMessage + "'");
  EXPECT_EQ(runOn("pwad" + little32(0) + little32(12), {"-f"}, c.fileName).error,
            "\nError: '" + c.shownInMessage + "' is not a WAD");
  EXPECT_EQ(runOn(WadBuilder().lump("THINGS").build(), {"-l"}, c.fileName).error,
            "\nError: misplaced things lump in '" + c.shownInSummary + "'");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNames, testing::ValuesIn(nameCases()), caseName<NameCase>);

TEST(HostileNames, CodePage437NameIsWrittenAsItsByteUnderTheCLocale) {
  TemporaryFolder folder;
  writeFile(folder / "caf\xc3\xa9.wad", "pwad" + little32(0) + little32(12));
  const ProgramResult result = runIn(folder.path(), {"-f", "caf\xc3\xa9.wad"}, "C");
  EXPECT_EQ(result.error, "\nError: 'caf\x82.wad' is not a WAD");
}

TEST(HostileNames, ArgumentWithControlBytesIsShownSafely) {
  TemporaryFolder folder;
  const ProgramResult result = runIn(folder.path(), {"-\x1b[2J\x9b", "x.wad"});
  EXPECT_EQ(result.error, "\nError: unknown argument: '-?[2J?'");
  EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
}  // namespace veldrun::test
