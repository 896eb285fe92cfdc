// End-to-end tests: the built program run as a process on WAD files, its standard output,
// error stream and exit status compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Cp437.h"
#include "support/CaseNames.h"
#include "support/Fixtures.h"
#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"
#include "support/WindowsOutput.h"
#include "tools/SampleWad.h"

namespace veldrun::test {
namespace {

namespace fs = std::filesystem;

// Forty bytes, line feed included. Tests put it together with erase() to spell out what the
// program writes at a pause, so a change to the program's wording has to be made here too.
const std::string prompt = "[Q to abort, any other key to continue]\n";

// Builds the bytes that follow a prompt: 80 times backspace, space, backspace, which makes 240
// bytes. The test for Q counts on that length when it cuts the tail off the output.
std::string erase() {
  std::string e;
  for (int i = 0; i < 80; ++i) e += "\b \b";
  return e;
}

// Gives the expected text of a golden file. In update mode it returns an empty string without
// reading, so a golden file that does not exist yet is no obstacle.
std::string golden(const std::string& name) {
  const fs::path path = goldenFolder() / name;
  if (std::getenv("VELDRUN_UPDATE_GOLDENS") != nullptr) return {};
  return readFile(path);
}

// Compares with a golden file; VELDRUN_UPDATE_GOLDENS=1 writes it instead (to be read
// and checked by hand before it is committed).
void expectGolden(const std::string& actual, const std::string& name) {
  // Only the presence of the variable counts: an empty value or 0 switches to writing as well.
  if (std::getenv("VELDRUN_UPDATE_GOLDENS") != nullptr) {
    // Names may hold a subfolder, as "real/freedm_f.txt" does, and writing a file does not create
    // its folder.
    fs::create_directories((goldenFolder() / name).parent_path());
    writeFile(goldenFolder() / name, actual);
    // Nothing is compared in update mode, so a passing test says nothing about this output until
    // the next normal run.
    return;
  }
  EXPECT_EQ(actual, golden(name)) << "golden file " << name;
}

// Runs the program once in the given folder. Keys are the bytes that answer the prompts, one for
// each prompt; left out, a prompt meets the end of input. LANG is the only locale variable passed
// here, so it alone picks UTF-8 or code page 437; tests that need LC_ALL, LC_CTYPE, another user
// or a time-out fill a ProgramRun themselves.
ProgramResult veldrun(std::vector<std::string> arguments, const fs::path& folder, std::optional<std::string> keys = {},
                      const std::string& lang = "C.UTF-8") {
  ProgramRun run;
  run.arguments = std::move(arguments);
  run.workingFolder = folder;
  run.input = std::move(keys);
  run.environment = {{"LANG", lang}};
  return runProgram(run);
}

// GoogleTest constructs a new fixture object for each test, so each one starts with its own
// folder, and patterns such as *.wad match only what that test wrote.
class EndToEnd : public testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(EndToEnd, UsageScreenOnStandardOutputWithStatusZero) {
  // Four ways to the same screen: no arguments, a request for help, a file without any option, and
  // help in the midst of other options. No a.wad is written, yet the error stream must stay empty.
  for (const auto& arguments : {std::vector<std::string>{}, {"-?"}, {"a.wad"}, {"-f", "-HELP", "-x"}}) {
    const ProgramResult r = veldrun(arguments, folder.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.error, "");
    // Just the fixed first 13 bytes are compared; the rest of the banner is left open.
    EXPECT_EQ(r.output.substr(0, 13), "VELDRUN v1.1 ");
    EXPECT_NE(r.output.find("\n\nUsage: VELDRUN [options] [d:][/path]file ...\n\nOptions are:\n"), std::string::npos);
    EXPECT_TRUE(r.output.ends_with("\n\n'+' before options negates their effect.\n\n"));
  }
}

TEST_F(EndToEnd, EveryFatalMessageOnTheErrorStreamWithStatusOne) {
  // The length is given because the literal holds zero bytes: without it the string would end
  // after 5 bytes, at the first zero.
  writeFile(folder / "short.wad", std::string("PWAD\1\0\0", 7));  // a header cut after 7 of its 12 bytes
  // At 16 bytes this is longer than a header, so it must fail on its content and not, like
  // short.wad, on its length.
  writeFile(folder / "text.wad", "not a wad at all");
  // A THINGS lump with no level marker before it.
  WadBuilder().lump("THINGS").writeTo(folder / "things.wad");
  WadBuilder().level("MAP01", {{2020, 1}}).writeTo(folder / "unknown.wad");
  // The header announces three lumps where the directory holds one, so the program can list MAP01
  // and then runs out of file.
  WadBuilder().lump("MAP01").lumpCount(3).writeTo(folder / "cut.wad");
  // The directory goes first so that the THINGS lump ends the file: its declared 20 bytes, more
  // than its data, then reach past the end of the file instead of into the directory.
  WadBuilder()
      .lump("MAP01")
      .sizedLump("THINGS", thingsLump({{3001, 1}}), 20)
      .directoryFirst()
      .writeTo(folder / "cutthings.wad");
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Failures at the header quote the name as it was typed, "./" included; those met later, among
  // the lumps, show it in upper case. Each message begins with a line feed and ends without one,
  // and the comparison is exact.
  const Case cases[] = {
      {{"-f", "-q"}, "\nError: unknown argument: '-q'"},
      {{"-f", "short.wad"}, "\nError: unable to read file 'short.wad'"},
      {{"-f", "./text.wad"}, "\nError: './text.wad' is not a WAD"},
      {{"-l", "things.wad"}, "\nError: misplaced things lump in 'THINGS.WAD'"},
      {{"-l", "unknown.wad"}, "\nError: unknown thing 2020 in file UNKNOWN.WAD"},
      {{"-d", "cut.wad"}, "\nError: unable to read file 'CUT.WAD'"},
      {{"-l", "cutthings.wad"}, "\nError: unable to read file 'CUTTHINGS.WAD'"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = veldrun(c.arguments, folder.path());
    EXPECT_EQ(r.exitStatus, 1) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
  // The listing that came before the failure stays.
  EXPECT_EQ(veldrun({"-d", "cut.wad"}, folder.path()).output, "   MAP01, 0x0000000c,        0\n");
}

TEST_F(EndToEnd, UnreadableFileIsNotFound) {
  if (geteuid() == 0 && windowsProgramUnderTest())
    GTEST_SKIP() << "Wine runs only for the owner of its prefix, root here";
  WadBuilder().writeTo(folder / "locked.wad");
  WadBuilder().writeTo(folder / "open.wad");
  // Takes away every permission bit, the owner's too; only root can still open the file.
  fs::permissions(folder / "locked.wad", fs::perms::none);
  // Root opens every file: the program runs as an ordinary user, who must read the other one,
  // from a copy beside the files (the build may lie in a folder that user cannot enter).
  ProgramRun run;
  run.workingFolder = folder.path();
  if (geteuid() == 0) {
    run.userId = unprivilegedUser;
    run.executable = (folder / "veldrun").string();
    fs::copy_file(veldrunExecutable(), run.executable);
  }
  // The control run: if the same user can read open.wad with the same program and folder, the
  // failure on locked.wad can come from nothing but its permissions. It must therefore come first.
  run.arguments = {"-f", "-y", "open.wad"};
  const ProgramResult open = runProgram(run);
  // Status 127 is taken as a sign that the program could not be started at all, which says nothing
  // about its handling of files.
  if (open.exitStatus == 127) {
    // On the CI machine this is a failure, since a skip there would let the test drop out
    // unnoticed.
    if (runByCi()) FAIL() << "user 65534 cannot reach the program or this folder";
    GTEST_SKIP() << "user 65534 cannot reach the program or this folder";
  }
  EXPECT_EQ(open.exitStatus, 0) << open.error;
  run.arguments = {"-f", "locked.wad"};
  const ProgramResult r = runProgram(run);
  EXPECT_EQ(r.exitStatus, 1);
  // A file that exists but may not be opened is reported as not found, unlike a file cut short,
  // which is "unable to read".
  EXPECT_EQ(r.error, "\nError: file 'locked.wad' not found");
}

TEST_F(EndToEnd, TheFileSummaryExample) {
  WadBuilder()
      .lump("E1M1")
      .lump("THINGS", thingsLump({{1, 7}}))
      .lump("D_E1M1", "MUS")
      .lump("D_RUNNIN", "MUS")
      .writeTo(folder / "mywad.wad");
  const ProgramResult r = veldrun({"-f", "*.wad"}, folder.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.error, "");
  // Read directly and not through expectGolden, so update mode never rewrites this example.
  EXPECT_EQ(r.output, readFile(goldenFolder() / "file_summary_mywad.txt"));
}

TEST_F(EndToEnd, TheLevelSummaryExampleAndItsFileSummary) {
  writeFile(folder / "MYLEVELS.WAD", myLevelsWad());
  // Two keys, each answering one prompt with "continue".
  const ProgramResult r = veldrun({"-f", "-l", "MYLEVELS.WAD"}, folder.path(), "xx");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string example = readFile(goldenFolder() / "level_summary_mylevels.txt");
  // The example is only the start of the whole output. ASSERT stops the test here on a mismatch,
  // so update mode cannot write a golden file that contradicts the example.
  ASSERT_EQ(r.output.substr(0, example.size()), example);
  expectGolden(r.output, "mylevels_f_l.txt");
}

TEST_F(EndToEnd, QAtThePromptEndsWithStatusZeroInTheMiddleOfAFile) {
  WadBuilder b;
  // Five levels at two summaries a screen leave the second prompt after the fourth level, with one
  // level of the first file and the whole second file still to come.
  for (int i = 1; i <= 5; ++i) b.level("MAP0" + std::to_string(i), {{1, 7}});
  b.writeTo(folder / "five.wad");
  b.writeTo(folder / "six.wad");
  const ProgramResult r = veldrun({"-l", "*.wad"}, folder.path(), "aQ");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.error, "");
  // The literal is turned into code page 437 and back to UTF-8, the character set the program uses
  // under the default LANG of this test.
  const std::string top = cp437ToUtf8(cp437<"╔══════════════╤═══════╗">.data());
  std::size_t boxes = 0;
  // Each summary has one such top border, so counting the borders counts the summaries shown.
  for (std::size_t at = r.output.find(top); at != std::string::npos; at = r.output.find(top, at + 1)) ++boxes;
  EXPECT_EQ(boxes, 4u);  // two, prompt (a), two, prompt (Q)
  // The last 40 + 240 bytes must be the prompt and its erasure: Q still wipes the prompt, and
  // nothing is written after it.
  EXPECT_EQ(r.output.substr(r.output.size() - prompt.size() - 240), prompt + erase());
}

TEST_F(EndToEnd, EndOfInputAtThePromptContinues) {
  WadBuilder b;
  for (int i = 0; i < 30; ++i) b.lump("L" + std::to_string(i));
  b.writeTo(folder / "thirty.wad");
  // No keys are passed, so the prompt meets the end of input and must go on instead of stopping or
  // waiting.
  const ProgramResult r = veldrun({"-d", "-n", "thirty.wad"}, folder.path());
  EXPECT_EQ(r.exitStatus, 0);
  std::string expected;
  // A screen takes 23 lines before the prompt: L0 to L22, then L23 to L29. Those last 7 lines do
  // not fill a screen, so no second prompt follows.
  for (int i = 0; i < 23; ++i) expected += "L" + std::to_string(i) + "\n";
  expected += prompt + erase();
  for (int i = 23; i < 30; ++i) expected += "L" + std::to_string(i) + "\n";
  EXPECT_EQ(r.output, expected);
}

TEST_F(EndToEnd, OutputCharacterSetFollowsTheLocaleOnBothStreams) {
  // The bytes C3 A9 are é in UTF-8; code page 437 has it as the single byte 82.
  WadBuilder().lump("E1M1").writeTo(folder / "caf\xC3\xA9.wad");
  const ProgramResult utf8 = veldrun({"-f", "-y", "*.wad"}, folder.path(), {}, "en_US.UTF-8");
  const ProgramResult raw = veldrun({"-f", "-y", "*.wad"}, folder.path(), {}, "C");
  ASSERT_EQ(utf8.exitStatus, 0);
  ASSERT_EQ(raw.exitStatus, 0);
  // CAFé.WAD has 8 characters and is padded to 12, so 4 spaces follow the one after the border.
  // Padding by bytes would give 3. The é stays in lower case.
  EXPECT_NE(utf8.output.find("║     CAF\xC3\xA9.WAD ║\n"), std::string::npos);
  EXPECT_NE(raw.output.find("\xBA     CAF\x82.WAD \xBA\n"), std::string::npos);
  // Beyond the one line checked above, the two outputs must differ in nothing but their encoding.
  EXPECT_EQ(cp437ToUtf8(raw.output), utf8.output);

  writeFile(folder / "\xC3\xA9t\xC3\xA9.wad", "not a WAD file");
  // This also covers the spellings "C.utf8" and "POSIX". The pattern is UTF-8 in both runs: the
  // locale changes how names are written out, not how arguments are read.
  const ProgramResult utf8Error = veldrun({"-f", "\xC3\xA9*.wad"}, folder.path(), {}, "C.utf8");
  const ProgramResult rawError = veldrun({"-f", "\xC3\xA9*.wad"}, folder.path(), {}, "POSIX");
  EXPECT_EQ(utf8Error.error, "\nError: '\xC3\xA9t\xC3\xA9.wad' is not a WAD");
  EXPECT_EQ(rawError.error, "\nError: '\x82t\x82.wad' is not a WAD");
}

// ---- what only POSIX file systems have; the Windows program, under Wine, skips these -----

// The line of the file summary that holds the name as shown, in UTF-8.
std::string nameLine(const std::string& shown) {
  std::size_t characters = 0;
  // Counts characters, not bytes, by leaving out UTF-8 continuation bytes (binary 10xxxxxx). For
  // é, C3 counts and A9 does not.
  for (const char c : shown) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // Names of 12 or more characters get no padding. Without the test the unsigned subtraction would
  // wrap: BACK\SLASH.WAD has 14 characters.
  const std::string padding(characters < 12 ? 12 - characters : 0, ' ');
  return "\u2551 " + padding + shown + " \u2551\n";
}

TEST_F(EndToEnd, ABackslashIsPartOfAFileName) {
  if (windowsProgramUnderTest()) GTEST_SKIP() << "a backslash separates folders on Windows";
  WadBuilder().lump("E1M1").writeTo(folder / "back\\slash.wad");
  writeFile(folder / "not\\wad.wad", "not a WAD file");
  const ProgramResult found = veldrun({"-f", "-y", "back*.wad"}, folder.path());
  // The name is typed in upper case while the file is in lower case, so this also checks that a
  // plain name is found whatever its case.
  const ProgramResult named = veldrun({"-f", "-y", "BACK\\SLASH.WAD"}, folder.path());
  EXPECT_EQ(found.exitStatus, 0);
  EXPECT_NE(found.output.find(nameLine("BACK\\SLASH.WAD")), std::string::npos) << found.output;
  EXPECT_EQ(named.output, found.output);
  // The backslash in a pattern stands for itself: it neither escapes the star nor separates a
  // folder.
  EXPECT_EQ(veldrun({"-f", "not\\*"}, folder.path()).error, "\nError: 'not\\wad.wad' is not a WAD");
}

TEST_F(EndToEnd, AFifoIsNeverMatchedNorOpened) {
  if (windowsProgramUnderTest()) GTEST_SKIP() << "Windows has no FIFOs";
  ASSERT_EQ(mkfifo((folder / "fifo.wad").c_str(), 0600), 0);
  WadBuilder().lump("E1M1").writeTo(folder / "real.wad");
  // Opening a FIFO without a writer would wait for ever: the run's time-out tells.
  ProgramRun run;
  run.workingFolder = folder.path();
  // A program that does open the FIFO is stopped after this time and reported through timedOut, so
  // the test fails instead of hanging.
  run.timeoutSeconds = 20;
  run.arguments = {"-f", "-y", "*.wad"};
  const ProgramResult pattern = runProgram(run);
  run.arguments = {"-f", "-y", "fifo.wad"};
  const ProgramResult named = runProgram(run);
  EXPECT_FALSE(pattern.timedOut || named.timedOut);
  EXPECT_EQ(pattern.exitStatus, 0);
  EXPECT_NE(pattern.output.find(nameLine("REAL.WAD")), std::string::npos);
  // Names are shown in upper case, so this is how fifo.wad would appear.
  EXPECT_EQ(pattern.output.find("FIFO"), std::string::npos);
  EXPECT_EQ(named.exitStatus, 0);
  // A FIFO given by name is passed over in silence: status zero, no summary and no message.
  EXPECT_EQ(named.output, "");
  EXPECT_EQ(named.error, "");
}

TEST_F(EndToEnd, FilesComeInTheByteOrderOfTheirNames) {
  if (windowsProgramUnderTest()) GTEST_SKIP() << "Windows lists files in the order of its file system";
  // Created out of order on purpose. b.wad and B.wad are two files, which needs a file system that
  // tells case apart.
  for (const char* name : {"b.wad", "a.wad", "B.wad", "\xC3\xA9.wad", "A0.wad"})
    WadBuilder().lump("E1M1").writeTo(folder / name);
  const ProgramResult r = veldrun({"-f", "-y", "*.wad"}, folder.path());
  ASSERT_EQ(r.exitStatus, 0);
  // Upper-case letters before lower-case ones, bytes above 0x7F last; each shown upper-cased.
  std::size_t at = 0;
  for (const char* shown : {"A0.WAD", "B.WAD", "A.WAD", "B.WAD", "\xC3\xA9.WAD"}) {
    // The search starts after the previous hit, which enforces the order and makes the two equal
    // B.WAD lines count as two: the first is B.wad, the second b.wad.
    const std::size_t next = r.output.find(nameLine(shown), at);
    ASSERT_NE(next, std::string::npos) << shown << " after byte " << at;
    at = next + 1;
  }
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides, for both streams.
TEST_F(EndToEnd, TheFirstLocaleVariableSetDecidesTheCharacterSet) {
  WadBuilder().lump("E1M1").writeTo(folder / "caf\xC3\xA9.wad");
  writeFile(folder / "\xC3\xA9t\xC3\xA9.wad", "not a WAD file");
  struct Case {
    std::map<std::string, std::string> environment;
    bool utf8;
  };
  // An empty variable is passed over as if unset, so LC_ALL="" leaves the choice to the next one.
  // With none set, the output is code page 437.
  const Case cases[] = {
      {{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, false},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, true},
      {{{"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, true},
      {{{"LC_CTYPE", "C"}, {"LANG", "en_US.UTF-8"}}, false},
      {{{"LC_ALL", "C.utf8"}, {"LC_CTYPE", "C"}, {"LANG", "C"}}, true},
      {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    // One run checks both streams: the first file gives a summary on standard output, the second
    // an error message, hence the expected status 1.
    run.arguments = {"-f", "-y", "caf\xC3\xA9.wad", "\xC3\xA9t\xC3\xA9.wad"};
    run.workingFolder = folder.path();
    run.environment = c.environment;
    const ProgramResult r = runProgram(run);
    // Lists the environment in failure messages, since the cases look alike otherwise.
    std::string variables;
    for (const auto& [name, value] : c.environment) variables += name + "=" + value + " ";
    EXPECT_EQ(r.exitStatus, 1) << variables;
    EXPECT_NE(r.output.find(c.utf8 ? "\u2551     CAF\xC3\xA9.WAD \u2551\n" : "\xBA     CAF\x82.WAD \xBA\n"),
              std::string::npos)
        << variables;
    EXPECT_EQ(r.error,
              c.utf8 ? "\nError: '\xC3\xA9t\xC3\xA9.wad' is not a WAD" : "\nError: '\x82t\x82.wad' is not a WAD")
        << variables;
  }
}

TEST_F(EndToEnd, TheSampleWadIsMadeByTheBuilder) {
  const fs::path sample = fs::path(VELDRUN_SOURCE_FOLDER) / "samples" / "sample.wad";
  // Keeps the sample file in the source tree equal, byte for byte, to what sampleWad() builds; a
  // change to the builder needs the file rewritten too.
  EXPECT_EQ(readFile(sample), sampleWad()) << "run make_sample_wad to rewrite samples/sample.wad";
  const ProgramResult r = veldrun({"-f", "-l", "-y", sample.string()}, folder.path());
  EXPECT_EQ(r.exitStatus, 0);
  expectGolden(r.output, "sample_f_l.txt");
}

// ---- real WADs nobody here made -------------------------------------------------------

struct RealCase {
  const char* file;
  std::vector<std::string> switches;
  const char* goldenName;
  // A run that is meant to fail has status 1 here and its whole message in error; its golden file
  // then holds what was printed before the failure.
  int exitStatus;
  const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RealCase. Without it, reports would show the raw bytes of the parameter.
void PrintTo(const RealCase& c, std::ostream* out) { *out << c.file << " " << quoted(c.switches); }

class RealWads : public testing::TestWithParam<RealCase> {};

TEST_P(RealWads, MatchTheirGoldenFiles) {
  const RealCase& c = GetParam();
  const fs::path wad = realWadFolder() / c.file;
  VELDRUN_NEED_REAL_WAD(wad);
  TemporaryFolder folder;
  std::vector<std::string> arguments = c.switches;
  arguments.push_back(wad.string());
  const ProgramResult r = veldrun(arguments, folder.path());
  EXPECT_EQ(r.exitStatus, c.exitStatus);
  EXPECT_EQ(r.error, c.error);
  // Runs for failing cases as well, so the part of the listing written before the error is checked
  // too.
  expectGolden(r.output, std::string("real/") + c.goldenName);
}

// Each case has -y, which turns the prompts off; no keys are supplied, and the golden files hold
// no prompts.
INSTANTIATE_TEST_SUITE_P(Freedoom, RealWads,
                         testing::Values(RealCase{"freedoom1.wad", {"-f", "-y"}, "freedoom1_f.txt", 0, ""},
                                         RealCase{"freedoom2.wad", {"-f", "-y"}, "freedoom2_f.txt", 0, ""},
                                         RealCase{"freedm.wad", {"-f", "-y"}, "freedm_f.txt", 0, ""},
                                         RealCase{"freedoom1.wad", {"-d", "-y"}, "freedoom1_d.txt", 0, ""},
                                         RealCase{"freedoom2.wad", {"-d", "-y"}, "freedoom2_d.txt", 0, ""},
                                         RealCase{"freedm.wad", {"-d", "-y"}, "freedm_d.txt", 0, ""},
                                         RealCase{"freedoom1.wad", {"-d", "-n", "-y"}, "freedoom1_d_n.txt", 0, ""},
                                         RealCase{"freedoom2.wad", {"-d", "-n", "-y"}, "freedoom2_d_n.txt", 0, ""},
                                         RealCase{"freedm.wad", {"-d", "-n", "-y"}, "freedm_d_n.txt", 0, ""},
                                         RealCase{"freedoom2.wad", {"-l", "-y"}, "freedoom2_l.txt", 0, ""},
                                         RealCase{"freedm.wad", {"-l", "-y"}, "freedm_l.txt", 0, ""},
                                         RealCase{"freedoom2.wad", {"-f", "-l", "-y"}, "freedoom2_f_l.txt", 0, ""},
                                         RealCase{"freedm.wad", {"-f", "-l", "-y"}, "freedm_f_l.txt", 0, ""},
                                         // Episode 4 markers are no levels here: its first THINGS lump is misplaced.
                                         RealCase{"freedoom1.wad",
                                                  {"-l", "-y"},
                                                  "freedoom1_l.txt",
                                                  1,
                                                  "\nError: misplaced things lump in 'FREEDOOM1.WAD'"},
                                         RealCase{"freedoom1.wad",
                                                  {"-f", "-l", "-y"},
                                                  "freedoom1_f_l.txt",
                                                  1,
                                                  "\nError: misplaced things lump in 'FREEDOOM1.WAD'"}),
                         [](const testing::TestParamInfo<RealCase>& info) {
                           // The name joins the file and all its switches because GoogleTest
                           // requires distinct names within a suite, and the same file comes back
                           // with different switches.
                           std::vector<std::string> words = {info.param.file};
                           words.insert(words.end(), info.param.switches.begin(), info.param.switches.end());
                           return caseName(words);
                         });

TEST(RealWadPager, PromptsBetweenLevelSummariesAndQStopsInTheMiddle) {
  const fs::path wad = realWadFolder() / "freedoom2.wad";
  VELDRUN_NEED_REAL_WAD(wad);
  TemporaryFolder folder;
  // The run without prompts is the reference from which the expected paged output is put together.
  const ProgramResult all = veldrun({"-l", "-y", wad.string()}, folder.path());
  // Five keys for five prompts; Escape continues like any other key. The literal is split because
  // "\x1bc" would be read as one hexadecimal escape that swallows the c.
  const ProgramResult paged = veldrun({"-l", wad.string()}, folder.path(),
                                      "ab\x1b"
                                      "cq");
  // Ten summaries in five screens of two, the last prompt answered with q.
  EXPECT_EQ(paged.exitStatus, 0);
  EXPECT_EQ(paged.error, "");
  std::string expected;
  std::size_t at = 0;
  const std::string bottom =
      cp437ToUtf8(cp437<"╚═══════════════════════════════╧═══════════════════════════════╝\n">.data());
  for (int summary = 1; summary <= 10; ++summary) {
    // A summary runs up to and including its bottom border, so whatever stands between two boxes
    // goes with the later one.
    const std::size_t end = all.output.find(bottom, at) + bottom.size();
    // True for summaries 3, 5, 7 and 9, which gives four prompts; the fifth, answered with q, is
    // added after the loop.
    if (summary > 2 && summary % 2 == 1) expected += prompt + erase();
    expected += all.output.substr(at, end - at);
    at = end;
  }
  expected += prompt + erase();
  // A plain comparison keeps both long outputs out of the failure report, where EXPECT_EQ would
  // print them.
  EXPECT_TRUE(paged.output == expected) << "the paged output differs from the expected screens";
}

}  // namespace
}  // namespace veldrun::test

// ---- UTF-8 output is the code page 437 output converted ----------------------------
namespace veldrun {
namespace {

// Sets no working folder, so callers pass paths built from VELDRUN_SOURCE_FOLDER.
test::ProgramResult runWithLocale(const std::vector<std::string>& arguments, const std::string& locale) {
  test::ProgramRun run;
  run.arguments = arguments;
  run.environment = {{"LANG", locale}};
  return test::runProgram(run);
}

TEST(Utf8OutputTest, IsTheCodePageOutputConverted) {
  // The same file 120 times makes the output long enough for the conversion to be checked across
  // block boundaries, where a fault would not show in a short listing.
  std::vector<std::string> manyFiles = {"-f", "-l", "-y"};
  for (int i = 0; i < 120; ++i)
    manyFiles.push_back((std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad"));  // well past one 64 KiB block
  const std::vector<std::vector<std::string>> cases = {
      {"-f", "-l", "-y", (std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad")},
      {"-d", "-y", (std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad")},
      {"-d", "-n", "-y", (std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad")},
      manyFiles};
  for (const auto& arguments : cases) {
    const test::ProgramResult cp437 = runWithLocale(arguments, "C");
    const test::ProgramResult utf8 = runWithLocale(arguments, "C.UTF-8");
    ASSERT_EQ(cp437.exitStatus, 0) << cp437.error;
    ASSERT_EQ(utf8.exitStatus, 0) << utf8.error;
    // Two empty outputs would be equal and prove nothing.
    ASSERT_FALSE(cp437.output.empty());
    // The argument count tells apart cases with the same first switch: 4 for the single sample,
    // 123 for the long list.
    EXPECT_EQ(utf8.output, cp437ToUtf8(cp437.output)) << arguments[0] << " " << arguments.size();
  }
  const test::ProgramResult summary =
      runWithLocale({"-f", "-y", (std::string(VELDRUN_SOURCE_FOLDER) + "/samples/sample.wad")}, "C.UTF-8");
  // These characters are written out as code points, so the check does not depend on cp437ToUtf8
  // being right.
  EXPECT_NE(summary.output.find("\u2554\u2550"), std::string::npos);  // the box's top left corner
  EXPECT_NE(summary.output.find("\u221A"), std::string::npos);        // a set flag
}

}  // namespace
}  // namespace veldrun
