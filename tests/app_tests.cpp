// Tests of run control: the switches, the usage screen, the pager and the driver's
// per-file sequence and pause rules, run in-process on files in memory.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "app/OptionParser.h"
#include "common/Cp437.h"
#include "common/RunEnd.h"
#include "support/CaseNames.h"
#include "support/MemoryFiles.h"
#include "support/TestConsole.h"
#include "support/WadBuilder.h"
#include "text/Pager.h"

namespace veldrun {
namespace {

using test::MemoryFiles;
using test::TestConsole;
using test::WadBuilder;

// The pager's exact prompt, newline included. The driver tests split the output on it, so a change
// of wording in the pager has to be made here too.
const std::string prompt = "[Q to abort, any other key to continue]\n";

// Each "\b \b" steps back, overwrites with a space and steps back again; 80 of them are expected
// after every prompt.
std::string erase() {
  std::string e;
  for (int i = 0; i < 80; ++i) e += "\b \b";
  return e;
}

// The console is kept with the status so that a test can look at the output, the error text, the
// keys read and the screen clears after the run has ended.
struct InProcessRun {
  int status;
  TestConsole console;
};

// Runs the whole program against files in memory. The keys answer the prompts in order; a test
// that gives none still gets past each prompt, because a read with no key left continues, as the
// empty KeyCase checks.
InProcessRun run(std::vector<std::string> arguments, MemoryFiles& files, std::string keys = {}) {
  InProcessRun result{0, TestConsole(std::move(keys))};
  result.status = runProgram(arguments, result.console, files.fileSystem());
  return result;
}

// For runs that need no file: the file system is empty, so no pattern can match.
InProcessRun run(std::vector<std::string> arguments) {
  MemoryFiles none;
  return run(std::move(arguments), none);
}

// ---- switches --------------------------------------------------------------

enum class Outcome { Parsed, Usage, Error };

// The last two members have defaults, so a Usage case can be written with its arguments and
// outcome alone, and an Error case passes {} for the options to reach its argument.
struct SwitchCase {
  std::vector<std::string> arguments;
  Outcome outcome;
  Options expected = {};           // when Parsed
  std::string errorArgument = {};  // when Error
};

// GoogleTest finds this overload through the namespace of SwitchCase and uses it to describe a
// failing case, in place of a dump of its bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) {
  *out << test::quoted(c.arguments)
       << (c.outcome == Outcome::Parsed  ? " parsed"
           : c.outcome == Outcome::Usage ? " show the usage"
                                         : " refused");
}

class Switches : public testing::TestWithParam<SwitchCase> {};

// One body checks all three outcomes. parseOptions returns normally only for Parsed; the usage
// screen and a refused argument both leave it by throwing RunEnd, and the exit status and console
// tell those two apart.
TEST_P(Switches, ParseAsTheyShould) {
  const SwitchCase& c = GetParam();
  Options options;
  options.fileSummary = options.noPause = true;  // what clearOptions must clear
  clearOptions(options);
  EXPECT_FALSE(options.fileSummary || options.noPause);
  TestConsole console;
  try {
    parseOptions(options, c.arguments, console);
    // Reached only when nothing was thrown, so a case that expected the usage screen or an error
    // fails here.
    ASSERT_EQ(c.outcome, Outcome::Parsed);
    EXPECT_EQ(options.fileSummary, c.expected.fileSummary);
    EXPECT_EQ(options.levelSummary, c.expected.levelSummary);
    EXPECT_EQ(options.listDirectory, c.expected.listDirectory);
    EXPECT_EQ(options.namesOnly, c.expected.namesOnly);
    EXPECT_EQ(options.noPause, c.expected.noPause);
  } catch (const RunEnd& end) {
    // The usage screen is a normal end with status 0, and its text is already on the console when
    // the exception arrives.
    if (c.outcome == Outcome::Usage) {
      EXPECT_EQ(end.exitStatus, 0);
      EXPECT_EQ(console.screenClears, 1);
      EXPECT_NE(console.output.find("Usage: VELDRUN"), std::string::npos);
    } else {
      // Also catches a case that should have parsed but was refused; the streamed message then
      // shows which argument was to blame.
      ASSERT_EQ(c.outcome, Outcome::Error) << end.errorMessage;
      EXPECT_EQ(end.exitStatus, 1);
      EXPECT_EQ(end.errorMessage, "unknown argument: '" + c.errorArgument + "'");
      // A refusal prints nothing itself: its message travels in the exception.
      EXPECT_EQ(console.output, "");
    }
  }
}

// Builds the expected options for a case that sets one switch, chosen by pointer to member.
Options only(bool Options::*flag) {
  Options o;
  o.*flag = true;
  return o;
}

// The cases fix the order rules as well as the spellings. The last of "-f" and "+f" wins, and the
// first argument that ends parsing decides the outcome: "-x" before "-?" is an error, "-?" before
// "-x" shows the usage. File names without a switch show the usage too. GoogleTest needs names
// that are unique and made of letters, digits and underscores, so caseName has to keep "-f +F" and
// "-f +f" apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    testing::Values(SwitchCase{{"-f", "x.wad"}, Outcome::Parsed, only(&Options::fileSummary)},
                    SwitchCase{{"-F"}, Outcome::Parsed, only(&Options::fileSummary)},
                    SwitchCase{{"-f", "+F"}, Outcome::Parsed, {}}, SwitchCase{{"-f", "+f"}, Outcome::Parsed, {}},
                    SwitchCase{{"+f", "-f"}, Outcome::Parsed, only(&Options::fileSummary)},
                    SwitchCase{{"x.wad", "-L"}, Outcome::Parsed, only(&Options::levelSummary)},
                    SwitchCase{{"-d", "-N", "-y", "-l", "-f"}, Outcome::Parsed, {true, true, true, true, true}},
                    SwitchCase{{"+y", "x.wad"}, Outcome::Parsed, {}},  // a switch was given, though it sets nothing
                    SwitchCase{{"-fl"}, Outcome::Error, {}, "-fl"}, SwitchCase{{"--f"}, Outcome::Error, {}, "--f"},
                    SwitchCase{{"-"}, Outcome::Error, {}, "-"}, SwitchCase{{"+"}, Outcome::Error, {}, "+"},
                    SwitchCase{{"-f", "++f"}, Outcome::Error, {}, "++f"}, SwitchCase{{"+?"}, Outcome::Error, {}, "+?"},
                    SwitchCase{{"+h"}, Outcome::Error, {}, "+h"}, SwitchCase{{"+help"}, Outcome::Error, {}, "+help"},
                    SwitchCase{{"-hel"}, Outcome::Error, {}, "-hel"},
                    SwitchCase{{"-x", "-?"}, Outcome::Error, {}, "-x"},
                    SwitchCase{{"-f", "-\x1b[2J"}, Outcome::Error, {}, "-?[2J"},  // shown without its control byte
                    SwitchCase{{"-?"}, Outcome::Usage}, SwitchCase{{"-h"}, Outcome::Usage},
                    SwitchCase{{"-H"}, Outcome::Usage}, SwitchCase{{"-help"}, Outcome::Usage},
                    SwitchCase{{"-HeLp"}, Outcome::Usage}, SwitchCase{{"-HELP"}, Outcome::Usage},
                    SwitchCase{{"x.wad", "-?"}, Outcome::Usage}, SwitchCase{{"-?", "-x"}, Outcome::Usage},
                    SwitchCase{{"-f", "-h", "-x"}, Outcome::Usage}, SwitchCase{{"x.wad"}, Outcome::Usage},
                    SwitchCase{{"a.wad", "b.wad"}, Outcome::Usage}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return test::caseName(info.param.arguments); });

TEST(OptionTable, FiveSwitchesInOrder) {
  // Asserted rather than expected, because the loop below indexes five entries.
  ASSERT_EQ(optionTable.size(), 5u);
  const char* names[] = {"f", "l", "d", "n", "y"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(optionTable[i].name, names[i]);
    EXPECT_EQ(optionTable[i].kind, OptionKind::Flag);
  }
}

TEST(UsageScreen, ClearsTheScreenAndPrintsTheFixedLines) {
  // The first element spells out its type so that the braced list deduces as a list of string
  // vectors. No arguments, an explicit request and a file without switches must all give the same
  // screen.
  for (const auto& arguments : {std::vector<std::string>{}, {"-?"}, {"file.wad"}}) {
    InProcessRun r = run(arguments);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console.screenClears, 1);
    EXPECT_EQ(r.console.error, "");
    const std::string& out = r.console.output;
    // The banner ends at the first blank line. It is checked only for the name and version, while
    // everything after the blank line must match to the byte.
    const std::size_t bannerEnd = out.find("\n\n");
    ASSERT_NE(bannerEnd, std::string::npos);
    const std::string banner = out.substr(0, bannerEnd);
    EXPECT_NE(banner.find("VELDRUN"), std::string::npos);
    EXPECT_NE(banner.find("v1.1"), std::string::npos);
    EXPECT_EQ(out.substr(bannerEnd + 2),
              "Usage: VELDRUN [options] [d:][/path]file ...\n\n"
              "Options are:\n"
              "  -d = list the directory of the wad\n"
              "  -f = display a file summary\n"
              "  -l = display a level summary\n"
              "  -n = list only the lumpnames (only useful with -d)\n"
              "  -y = don't pause between screens\n\n"
              "'+' before options negates their effect.\n\n");
  }
}

// ---- pager -------------------------------------------------------------------

struct KeyCase {
  // The bytes the console hands out, in order; may hold NUL.
  std::string keys;
  bool aborts;
  // Counts reads, not keys supplied: an extended key takes two, and a read that finds no key still
  // counts as one.
  int keysRead;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << "keys " << test::quoted(c.keys) << (c.aborts ? " abort" : " continue");
}

class PagerKeys : public testing::TestWithParam<KeyCase> {};

// The abort arrives as a RunEnd with status 0, since leaving at the prompt is not an error. The
// prompt is erased in both outcomes, so the output must be the same whether or not the key aborts.
TEST_P(PagerKeys, QAbortsEverythingElseContinues) {
  TestConsole console(GetParam().keys);
  bool aborted = false;
  try {
    pauseScreen(console);
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exitStatus, 0);
    aborted = true;
  }
  EXPECT_EQ(aborted, GetParam().aborts);
  EXPECT_EQ(console.keysRead, GetParam().keysRead);
  EXPECT_EQ(console.output, prompt + erase());
}

// The keys with a NUL are built with an explicit length, because a string made from the bare
// literal would end at the NUL and be empty. Their "q" must not abort: it is the second byte of an
// extended key, not a key of its own.
INSTANTIATE_TEST_SUITE_P(Keys, PagerKeys,
                         testing::Values(KeyCase{"q", true, 1}, KeyCase{"Q", true, 1}, KeyCase{"a", false, 1},
                                         KeyCase{"\r", false, 1}, KeyCase{"\n", false, 1}, KeyCase{"\x1b", false, 1},
                                         KeyCase{"\x03", false, 1},
                                         KeyCase{std::string("\0q", 2), false, 2},  // extended key, second byte dropped
                                         KeyCase{std::string("\0Q", 2), false, 2}, KeyCase{"", false, 1}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return test::caseName(info.param.keys); });

// ---- driver ------------------------------------------------------------------

std::string smallWad() { return WadBuilder().lump("MAP01").lump("THINGS", "").build(); }

// The text between the prompts, each prompt with its erase sequence taken out.
std::vector<std::string> screens(const std::string& output) {
  std::vector<std::string> parts;
  const std::string separator = prompt + erase();
  std::size_t start = 0;
  // Each prompt ends one part and the search resumes behind its erase sequence, so n prompts give
  // n + 1 parts. An output of "A", prompt, erase, "B" gives "A" and "B"; one that stops right
  // after an erase gives an empty last part.
  for (std::size_t at; (at = output.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(output.substr(start, at - start));
  parts.push_back(output.substr(start));
  return parts;
}

// The search moves on by one character, so overlapping matches count: "aa" is found twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Both boxes begin alike and differ where this one closes its corner and the level box branches
// into a second column, so counting one never counts the other. They are held in code page 437, as
// the program prints them.
const std::string fileSummaryTop = cp437<"╔══════════════╗\n">.data();
const std::string levelSummaryTop = cp437<"╔══════════════╤═══════╗">.data();

// Three files give three screens and so two prompts: none comes before the first summary.
TEST(Driver, FirstFileSummaryWithoutPromptLaterOnesAfterOne) {
  MemoryFiles files;
  files.add("a.wad", smallWad()).add("b.wad", smallWad()).add("c.wad", smallWad());
  InProcessRun r = run({"-f", "*.wad"}, files);
  EXPECT_EQ(r.status, 0);
  const auto parts = screens(r.console.output);
  ASSERT_EQ(parts.size(), 3u);
  for (const auto& part : parts) EXPECT_EQ(count(part, fileSummaryTop), 1u);
  EXPECT_NE(parts[0].find("A.WAD"), std::string::npos);
  EXPECT_NE(parts[2].find("C.WAD"), std::string::npos);
}

// Unlike the run with "-f" alone, the first file summary has to wait for a key here, because a
// level summary is already on the screen.
TEST(Driver, WithLevelSummariesEveryFileSummaryComesAfterAPrompt) {
  MemoryFiles files;
  files.add("a.wad", smallWad()).add("b.wad", smallWad());
  InProcessRun r = run({"-f", "-l", "*.wad"}, files);
  const auto parts = screens(r.console.output);
  // level A, prompt, file A, prompt (the count is 2), level B, prompt, file B
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(count(parts[0], levelSummaryTop), 1u);
  EXPECT_EQ(count(parts[1], fileSummaryTop), 1u);
  EXPECT_EQ(count(parts[2], levelSummaryTop), 1u);
  EXPECT_EQ(count(parts[3], fileSummaryTop), 1u);
  // No screen may hold both kinds, which the counts above would not show by themselves.
  EXPECT_EQ(count(parts[1], levelSummaryTop) + count(parts[3], levelSummaryTop), 0u);
}

TEST(Driver, NoPauseMeansNoPrompt) {
  MemoryFiles files;
  files.add("a.wad", smallWad()).add("b.wad", smallWad()).add("c.wad", smallWad());
  InProcessRun r = run({"-f", "-l", "-y", "*.wad"}, files);
  EXPECT_EQ(count(r.console.output, prompt), 0u);
  EXPECT_EQ(count(r.console.output, fileSummaryTop), 3u);
  EXPECT_EQ(count(r.console.output, levelSummaryTop), 3u);
  // Shows that the run does not wait silently for a key either.
  EXPECT_EQ(r.console.keysRead, 0);
}

TEST(Driver, ListingReplacesBothSummaries) {
  MemoryFiles files;
  files.add("a.wad", smallWad());
  InProcessRun r = run({"-f", "-l", "-d", "-y", "a.wad"}, files);
  // Both lumps are empty, so both start right behind the 12-byte header, at 0x0c, with size 0.
  // Names are right-aligned to eight characters.
  EXPECT_EQ(r.console.output, "   MAP01, 0x0000000c,        0\n  THINGS, 0x0000000c,        0\n");
}

// The count of level summaries runs on from one file to the next: the second screen holds MAP03 of
// a.wad and MAP01 of b.wad.
TEST(Driver, LevelSummariesComeTwoToAScreenAcrossFiles) {
  MemoryFiles files;
  const std::string threeLevels = WadBuilder().level("MAP01", {}).level("MAP02", {}).level("MAP03", {}).build();
  files.add("a.wad", threeLevels).add("b.wad", threeLevels);
  InProcessRun r = run({"-l", "*.wad"}, files);
  const auto parts = screens(r.console.output);
  ASSERT_EQ(parts.size(), 3u);  // prompts before the 3rd and the 5th of six
  for (const auto& part : parts) EXPECT_EQ(count(part, levelSummaryTop), 2u);
}

TEST(Driver, QAtThePromptEndsTheRunInTheMiddleOfAFile) {
  MemoryFiles files;
  files.add("a.wad", WadBuilder().level("MAP01", {}).level("MAP02", {}).level("MAP03", {}).build());
  files.add("b.wad", smallWad());
  // The "q" answers the prompt that comes before MAP03, so the run ends with a.wad unfinished and
  // b.wad never opened.
  InProcessRun r = run({"-l", "*.wad"}, files, "q");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.error, "");
  const auto parts = screens(r.console.output);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(count(parts[0], levelSummaryTop), 2u);
  EXPECT_EQ(parts[1], "");  // nothing after the erase
  EXPECT_EQ(files.opened(), std::vector<std::string>{"a.wad"});
}

TEST(Driver, ListingPausesAfterEvery23Lines) {
  WadBuilder builder;
  for (int i = 0; i < 50; ++i) builder.lump("L" + std::to_string(i));
  MemoryFiles files;
  files.add("a.wad", builder.build());
  // With "-n" each entry is one line holding just its name, so 50 lumps split into 23, 23 and 4,
  // and the last screen starts at L46.
  InProcessRun r = run({"-d", "-n", "a.wad"}, files);
  const auto parts = screens(r.console.output);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(count(parts[0], "\n"), 23u);
  EXPECT_EQ(count(parts[1], "\n"), 23u);
  EXPECT_EQ(count(parts[2], "\n"), 4u);
  EXPECT_EQ(parts[2], "L46\nL47\nL48\nL49\n");
}

// Neither file fills a screen with its 20 lines, so a count that restarted for each file would
// never prompt. Carried over, the prompt falls after the third line of b.wad, leaving 17.
TEST(Driver, ListingOfTheNextFileGoesOnCounting) {
  WadBuilder builder;
  for (int i = 0; i < 20; ++i) builder.lump("L" + std::to_string(i));
  MemoryFiles files;
  files.add("a.wad", builder.build()).add("b.wad", builder.build());
  InProcessRun r = run({"-d", "-n", "*.wad"}, files);
  const auto parts = screens(r.console.output);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(count(parts[0], "\n"), 23u);
  EXPECT_EQ(count(parts[1], "\n"), 17u);
}

TEST(Driver, AFailingFileEndsTheRunAndKeepsEarlierReports) {
  MemoryFiles files;
  // The junk is exactly 12 bytes, a full header, so the file fails on its identification and not
  // for being too short.
  files.add("a.wad", smallWad()).add("b.wad", "JUNKJUNKJUNK").add("c.wad", smallWad());
  InProcessRun r = run({"-f", "-y", "*.wad"}, files);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console.error, "\nError: 'b.wad' is not a WAD");
  EXPECT_EQ(count(r.console.output, fileSummaryTop), 1u);
  // The run stops at the failing file: c.wad is never opened.
  EXPECT_EQ(files.opened(), (std::vector<std::string>{"a.wad", "b.wad"}));
}

TEST(Driver, PatternsInOrderEachMatchProcessedAndNothingForNoMatch) {
  MemoryFiles files;
  files.add("a.wad", smallWad()).add("wads/b.wad", smallWad());
  // Switches count wherever they stand: "-f" comes after the first pattern, yet that file gets its
  // summary too. "none*.wad" is passed over without an error, and "A.WAD" finds a.wad regardless
  // of case and processes it a second time.
  InProcessRun r = run({"wads/*.wad", "none*.wad", "-f", "-y", "a.wad", "A.WAD"}, files);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(files.opened(), (std::vector<std::string>{"wads/b.wad", "a.wad", "a.wad"}));
  EXPECT_EQ(count(r.console.output, fileSummaryTop), 3u);
}

TEST(Driver, SwitchesThatEnableNothingStillOpenAndValidateEveryFile) {
  MemoryFiles files;
  // The second file is long enough to hold a header but its identification is in lower case, which
  // is refused.
  files.add("a.wad", smallWad()).add("b.wad", "pwad0000000000");
  // "+f" turns nothing on but still counts as a switch, so the usage screen stays away and the
  // files are opened.
  InProcessRun r = run({"+f", "*.wad"}, files);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console.output, "");
  EXPECT_EQ(r.console.error, "\nError: 'b.wad' is not a WAD");
}

// A switch without any file is neither an error nor a request for the usage screen.
TEST(Driver, OnlySwitchesPrintNothing) {
  InProcessRun r = run({"-f", "-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.output, "");
  EXPECT_EQ(r.console.error, "");
  EXPECT_EQ(r.console.screenClears, 0);
}

TEST(Driver, OpenFailuresNameThePathInTheirMessages) {
  MemoryFiles files;
  // The length is given because the literal holds NULs that would otherwise cut the string after
  // "PWAD".
  files.add("wads/short.wad", std::string("PWAD\0\0\0", 7));  // a header cut after 7 of its 12 bytes
  InProcessRun r = run({"-f", "wads/*.wad"}, files);
  EXPECT_EQ(r.status, 1);
  // The message carries the pattern's folder as well as the found name.
  EXPECT_EQ(r.console.error, "\nError: unable to read file 'wads/short.wad'");
  EXPECT_GE(r.console.flushes, 1);
}

}  // namespace
}  // namespace veldrun
