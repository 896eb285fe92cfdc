// The Windows program end to end, run through Wine from the Linux build (.ci/windows.sh):
// the same reports as the POSIX program's, the bytes it writes to a pipe, patterns with
// drives and both separators, and names and arguments beyond ASCII. Skipped unless
// VELDRUN_WINDOWS_OUTPUT says that it is under test.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/RealWads.h"
#include "support/RunOnTerminal.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"
#include "support/WindowsOutput.h"

namespace veldrun::test {
namespace {

class WindowsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windowsProgramUnderTest()) GTEST_SKIP() << "VELDRUN_WINDOWS_OUTPUT is not set: no Windows program under test";
  }

  ProgramResult run(std::vector<std::string> arguments, bool asWritten = false) {
    ProgramRun program;
    program.arguments = std::move(arguments);
    program.workingFolder = folder.path();
    program.asWritten = asWritten;
    return runProgram(program);
  }

  TemporaryFolder folder;
};

// Both programs on the same runs: the pager with its keys, the usage screen, every report,
// the fatal errors, both output character sets of the POSIX program.
TEST_F(WindowsProgram, WritesWhatThePosixProgramWrites) {
  WadBuilder many;
  for (int i = 0; i < 50; ++i) many.lump("LUMP" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
  many.writeTo(folder / "many.wad");
  WadBuilder levels;
  for (const char* map : {"MAP01", "MAP02", "MAP03", "MAP07"})
    levels.level(map, {{1, 7}, {3004, 4}, {3004, 3}, {2011, 16}});
  levels.lump("D_RUNNIN", "x").lump("DSPISTOL", "x").writeTo(folder / "levels.wad");
  writeFile(folder / "short.wad", "PWAD");
  WadBuilder().lump("E1M1").lump("THINGS", thingsLump({{1, 7}, {-5, 7}})).writeTo(folder / "unknown.wad");

  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> keys;
    int exitStatus;
  };
  std::vector<Case> cases = {
      {{}, {}, 0},
      {{"-?"}, {}, 0},
      {{"-d", "many.wad"}, std::string("x\0Hy", 4), 0},
      {{"-d", "-n", "many.wad"}, std::string("\xE0Q"), 0},
      {{"-d", "many.wad"}, std::string("q"), 0},
      {{"-f", "-l", "levels.wad", "many.wad"}, std::string("\x03\x1b"), 0},
      {{"-l", "-f", "-y", "*.wad"}, {}, 1},
      {{"-f", "+f", "-d", "levels.wad"}, {}, 0},
      {{"-f", "missing.wad"}, {}, 0},
      {{"-z"}, {}, 1},
      {{"-f", "short.wad"}, {}, 1},
      {{"-l", "-y", "unknown.wad"}, {}, 1},
  };
  const std::filesystem::path freedoom = realWadFolder() / "freedoom2.wad";
  if (std::filesystem::exists(freedoom))
    cases.push_back({{"-f", "-l", "-y", freedoom.string()}, {}, 0});
  else if (runByCi())
    ADD_FAILURE() << freedoom << " is missing, and CI installs freedoom";

  for (const char* lang : {"C.UTF-8", "C"}) {
    for (const Case& c : cases) {
      ProgramRun program;
      program.arguments = c.arguments;
      program.input = c.keys;
      program.environment = {{"LANG", lang}};
      program.workingFolder = folder.path();
      const ProgramResult windows = runProgram(program);
      program.executable = VELDRUN_POSIX_EXECUTABLE;
      const ProgramResult posix = runProgram(program);
      std::string shown = lang;
      for (const std::string& argument : c.arguments) shown += " " + argument;
      EXPECT_EQ(windows.output, posix.output) << shown;
      EXPECT_EQ(windows.error, posix.error) << shown;
      EXPECT_EQ(windows.exitStatus, posix.exitStatus) << shown;
      EXPECT_EQ(posix.exitStatus, c.exitStatus) << shown;
      EXPECT_FALSE(windows.timedOut) << shown;
    }
  }
}

TEST_F(WindowsProgram, WritesCodePage437WithCrLfToAPipeWhateverTheLocale) {
  WadBuilder().level("MAP01", {{1, 7}}).writeTo(folder / "one.wad");
  // The locale of the run asks for UTF-8; the Windows program writes what DOS wrote.
  const ProgramResult listing = run({"-d", "-y", "one.wad"}, true);
  EXPECT_EQ(listing.output,
            "   MAP01, 0x0000000c,        0\r\n"
            "  THINGS, 0x0000000c,       10\r\n");
  EXPECT_EQ(listing.exitStatus, 0);

  const ProgramResult box = run({"-f", "-y", "one.wad"}, true);
  EXPECT_NE(box.output.find('\xC9'), std::string::npos) << "the box corner as its code page 437 byte";
  EXPECT_EQ(box.output.find("\xE2\x95\x94"), std::string::npos) << "no UTF-8 in the output";
  std::size_t lineEnds = 0, crLfs = 0;
  for (std::size_t at = 0; at < box.output.size(); ++at) {
    if (box.output[at] != '\n') continue;
    ++lineEnds;
    if (at > 0 && box.output[at - 1] == '\r') ++crLfs;
  }
  EXPECT_EQ(crLfs, lineEnds);
  EXPECT_GT(lineEnds, 10u);

  const ProgramResult refused = run({"-\xC3\xBC"}, true);  // "-ü"
  EXPECT_EQ(refused.error, "\r\nError: unknown argument: '-\x81'");
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.exitStatus, 1);
}

TEST_F(WindowsProgram, OpensTheFileWhereThePatternFoundIt) {
  std::filesystem::create_directory(folder / "sub");
  writeFile(folder / "sub" / "a.wad", "not a WAD file");
  struct Case {
    const char* pattern;
    const char* error;
  };
  // The working folder lies on drive Z:, which Wine maps to the Unix root.
  const Case cases[] = {
      {"sub\\*.wad", "\nError: 'sub\\a.wad' is not a WAD"},
      {"sub/*.WAD", "\nError: 'sub/a.wad' is not a WAD"},
      {"./sub\\A.WAD", "\nError: './sub\\a.wad' is not a WAD"},
      {"Z:sub\\*.wad", "\nError: 'Z:sub\\a.wad' is not a WAD"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = run({"-f", "-y", c.pattern});
    EXPECT_EQ(result.error, c.error) << c.pattern;
    EXPECT_EQ(result.exitStatus, 1) << c.pattern;
  }
  writeFile(folder / "b.wad", "not a WAD file");
  const ProgramResult driveOnly = run({"-f", "-y", "z:b*.wad"});
  EXPECT_EQ(driveOnly.error, "\nError: 'z:b.wad' is not a WAD");
}

TEST_F(WindowsProgram, NamesAndArgumentsBeyondAsciiReachTheSearchAndTheDisplay) {
  writeFile(folder /
                "\xC3\x9C"
                "ber.wad",
            "not a WAD file");                                           // "Über.wad"
  writeFile(folder / "\xE6\x97\xA5\xE6\x9C\xAC.wad", "not a WAD file");  // two CJK characters
  const ProgramResult umlaut = run({"-f", "-y", "\xC3\x9C*.wad"});
  EXPECT_EQ(umlaut.error,
            "\nError: '\xC3\x9C"
            "ber.wad' is not a WAD");
  const ProgramResult cjk = run({"-f", "-y", "\xE6\x97\xA5*.wad"});
  EXPECT_EQ(cjk.error, "\nError: '??.wad' is not a WAD");  // code page 437 lacks them

  // The words reach the program as they were given, quotes, spaces and backslashes too.
  writeFile(folder / "my level.wad", "not a WAD file");
  EXPECT_EQ(run({"-f", "-y", "my *.wad"}).error, "\nError: 'my level.wad' is not a WAD");
  EXPECT_EQ(run({"-\"a b\\\""}).error, "\nError: unknown argument: '-\"a b\\\"'");
  EXPECT_EQ(run({"-\\\\"}).error, "\nError: unknown argument: '-\\\\'");

  WadBuilder().lump("D_RUNNIN", "x").writeTo(folder / "\xC3\xA9t\xC3\xA9.wad");  // "été.wad"
  const ProgramResult summary = run({"-f", "-y", "\xC3\xA9*.wad"}, true);
  EXPECT_NE(summary.output.find("\x82T\x82.WAD"), std::string::npos) << "only a-z are upper-cased";
  EXPECT_EQ(summary.exitStatus, 0);
}

// On a terminal, Wine gives the program a console: its keys come as the console's input
// records and its text goes through the console's wide-character API, which Wine draws on
// the terminal.
class WindowsConsole : public WindowsProgram {
 protected:
  TerminalResult runOnConsole(std::vector<std::string> arguments, std::vector<std::string> keys = {}) {
    TerminalRun terminal;
    terminal.arguments = std::move(arguments);
    terminal.keys = std::move(keys);
    terminal.workingFolder = folder.path();
    return runOnTerminal(terminal);
  }

  void writeManyLumps() {
    WadBuilder many;
    for (int i = 0; i < 50; ++i) many.lump("LUMP" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
    many.writeTo(folder / "many.wad");
  }
};

int listingLines(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find(", 0x"); at != std::string::npos; at = text.find(", 0x", at + 1)) ++count;
  return count;
}

TEST_F(WindowsConsole, EveryKeyButQContinuesAnExtendedKeyAsOne) {
  writeManyLumps();
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int prompts;
    int lines;
  };
  // 50 lines: 23, the prompt, 23, the prompt, 4. The second byte of Page Down is 0x51, "Q":
  // were the 0xE0 before it taken for a key of its own, the next prompt would take the "Q".
  const Case cases[] = {
      {"q", {"q"}, 1, 23},
      {"Q", {"Q"}, 1, 23},
      {"x, then q", {"x", "q"}, 2, 46},
      {"cursor up, then q", {"\x1b[A", "q"}, 2, 46},
      {"Page Down, then x", {"\x1b[6~", "x"}, 2, 50},
      {"F5, then Enter", {"\x1b[15~", "\r"}, 2, 50},
      {"Alt-Q, then x", {"\x1bq", "x"}, 2, 50},
      {"Ctrl-C twice", {"\x03", "\x03"}, 2, 50},
  };
  for (const Case& c : cases) {
    const TerminalResult result = runOnConsole({"-d", "many.wad"}, c.keys);
    EXPECT_EQ(result.prompts, c.prompts) << c.what;
    EXPECT_EQ(listingLines(result.text), c.lines) << c.what;
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_FALSE(result.timedOut) << c.what;
  }
}

TEST_F(WindowsConsole, TheBoxesReachTheConsoleAsTheirCharacters) {
  WadBuilder().level("MAP01", {{1, 7}, {3004, 7}}).writeTo(folder / "one.wad");
  const TerminalResult result = runOnConsole({"-f", "-l", "-y", "one.wad"});
  // Wine draws the console on this terminal in UTF-8.
  EXPECT_NE(result.text.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << result.text;     // "╔═"
  EXPECT_NE(result.text.find("Single Player: \xE2\x88\x9A"), std::string::npos) << result.text;  // "√"
  EXPECT_EQ(result.text.find('\xC9'), std::string::npos) << "a code page 437 byte reached the terminal";
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(WindowsConsole, TheUsageScreenClearsTheConsoleFirst) {
  writeManyLumps();
  const TerminalResult usage = runOnConsole({});
  const std::size_t title = usage.screen.find("VELDRUN v1.1 - the WAD file inspector");
  ASSERT_NE(title, std::string::npos) << usage.text;
  // Wine draws a cleared console as every row erased and the cursor put home.
  const std::string beforeTitle = usage.screen.substr(0, title);
  EXPECT_NE(beforeTitle.find("\x1b[H"), std::string::npos);
  int erasedRows = 0;
  for (std::size_t at = beforeTitle.find("\x1b[K"); at != std::string::npos; at = beforeTitle.find("\x1b[K", at + 1))
    ++erasedRows;
  EXPECT_GE(erasedRows, 25);
  EXPECT_EQ(usage.exitStatus, 0);

  // A listing clears nothing.
  const TerminalResult listing = runOnConsole({"-d", "-y", "many.wad"});
  EXPECT_EQ(listingLines(listing.text), 50);
  EXPECT_EQ(listing.screen.find("\x1b[H"), std::string::npos);
}

}  // namespace
}  // namespace veldrun::test
