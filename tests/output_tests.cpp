// Output that cannot be written, through both built programs: a full device, a closed
// standard output, a pipe whose reader has gone and a file that fills up part way through a
// write. Each is never success: one line naming what failed (veldrun: its fatal message) and
// status 1, or, for a broken pipe, the signal or a quiet status 1 when SIGPIPE is ignored.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun::test {
namespace {

namespace fs = std::filesystem;

// A WAD whose lump list is several times what a pipe holds, in both programs' listings.
fs::path manyLumpsWad(const TemporaryFolder& folder) {
  WadBuilder wad;
  char name[9];
  for (int i = 0; i < 8000; ++i) {
    std::snprintf(name, sizeof name, "LUMP%04d", i);
    wad.lump(name, "x");
  }
  return wad.writeTo(folder / "many.wad");
}

struct Program {
  std::string name;
  std::vector<std::string> arguments;  // before the WAD
  std::string failureMessage;          // then the system's reason, for the probe
};

std::vector<Program> programs() {
  return {{veldrunExecutable(), {"-y", "-d"}, "\nError: unable to write the output"},
          {probeExecutable(), {"--lumps"}, "veldrun-probe: error: cannot write standard output: "}};
}

// Runs the program on the WAD under a shell line: "$@" is the program and its arguments.
// The shell adds the program's status to the error stream, after what the program wrote.
ProgramResult runUnderShell(const std::string& line, const Program& program, const fs::path& wad,
                            const fs::path& folder) {
  ProgramRun run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", line + "; echo \"status $?\" >&2", "sh", program.name};
  run.arguments.insert(run.arguments.end(), program.arguments.begin(), program.arguments.end());
  run.arguments.push_back(wad.string());
  run.workingFolder = folder;
  return runProgram(run);
}

// What the program's error stream holds when its output failed for that reason.
std::string failureOf(const Program& program, const std::string& reason) {
  const bool veldrun = program.name == veldrunExecutable();
  return program.failureMessage + (veldrun ? "" : reason + "\n") + "status 1\n";
}

struct Destination {
  const char* what;
  const char* line;
  const char* reason;  // the system's; empty for a quiet end
  int signalStatus;    // the shell's status for a program ended by a signal; 0 if none
};

constexpr Destination destinations[] = {
    {"a full device", "\"$@\" > /dev/full", "no space left on device", 0},
    {"a closed standard output", "\"$@\" >&-", "bad file descriptor", 0},
    {"a file that fills up in the middle of a write", "trap '' XFSZ; ulimit -f 64; \"$@\" > out", "file too large", 0},
    {"a pipe closed early, SIGPIPE ignored", "(trap '' PIPE; \"$@\"; echo \"status $?\" >&2) | head -c 10 > /dev/null",
     "", 0},
    {"a pipe closed early", "(\"$@\"; echo \"status $?\" >&2) | head -c 10 > /dev/null", "", 128 + SIGPIPE},
};

TEST(OutputThatCannotBeWritten, EndsTheRunWithOneLineAndStatus1OrTheSignal) {
  TemporaryFolder folder;
  const fs::path wad = manyLumpsWad(folder);
  for (const Program& program : programs()) {
    for (const Destination& destination : destinations) {
      SCOPED_TRACE(program.name + ": " + destination.what);
      const ProgramResult result = runUnderShell(destination.line, program, wad, folder.path());
      // The pipe's own line and the shell's status of the pipe (head's, 0) follow the program's.
      std::string expected;
      if (destination.signalStatus != 0)
        expected = "status " + std::to_string(destination.signalStatus) + "\n";
      else if (*destination.reason == '\0')
        expected = "status 1\n";
      else
        expected = failureOf(program, destination.reason);
      if (std::string(destination.line).find('|') != std::string::npos) expected += "status 0\n";
      EXPECT_EQ(result.error, expected);
      EXPECT_EQ(result.exitStatus, 0);
    }
  }
}

// The same output in full, to compare what a failed run left.
std::string fullOutput(const Program& program, const fs::path& wad, const fs::path& folder) {
  const ProgramResult result = runUnderShell("\"$@\"", program, wad, folder);
  EXPECT_EQ(result.error, "status 0\n");
  return result.output;
}

// A small file system that fills: the write that reaches its end is cut short, the next
// fails. As root only, where a tmpfs can be mounted; CI runs as root.
TEST(OutputThatCannotBeWritten, AFullFileSystemStopsTheRunWithTheWrittenPartAPrefix) {
  TemporaryFolder folder;
  const fs::path wad = manyLumpsWad(folder);
  const fs::path mounted = folder / "small";
  fs::create_directory(mounted);
  if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=200k") != 0) {
    if (runByCi()) FAIL() << "CI runs as root and can mount a tmpfs";
    GTEST_SKIP() << "a tmpfs can be mounted by root only";
  }
  for (const Program& program : programs()) {
    SCOPED_TRACE(program.name);
    const std::string full = fullOutput(program, wad, folder.path());
    ASSERT_GT(full.size(), std::size_t{200} * 1024);
    const ProgramResult result = runUnderShell("\"$@\" > small/out", program, wad, folder.path());
    EXPECT_EQ(result.error, failureOf(program, "no space left on device"));
    const std::string written = readFile(mounted / "out");
    EXPECT_GT(written.size(), 0u);
    EXPECT_EQ(full.compare(0, written.size(), written), 0);
    fs::remove(mounted / "out");
  }
  ::umount(mounted.c_str());
}

}  // namespace
}  // namespace veldrun::test
