// Runs the built veldrun as a process: arguments, environment, standard input and the
// working folder in; both output streams and the exit status out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veldrun::test {

struct ProgramRun {
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // standard input; /dev/null when absent
  std::map<std::string, std::string> environment = {{"LANG", "C.UTF-8"}};
  std::filesystem::path workingFolder = {};  // the test's own when empty
  std::string executable = {};               // veldrun when empty
  int timeoutSeconds = 60;
  // The output bytes as written, also from the Windows program (see WindowsOutput.h).
  bool asWritten = false;
  // The user and group the program runs as, for a root that must see files it cannot read
  // (unprivilegedUser). Supplementary groups are dropped; exit status 126 when the change failed.
  std::optional<unsigned> userId;
};

struct ProgramResult {
  std::string output;
  std::string error;
  int exitStatus = -1;  // -1 when the process did not exit normally
  bool timedOut = false;
  std::uint64_t peakKilobytes = 0;  // the process's peak resident set size, where the system tells it
};

ProgramResult runProgram(const ProgramRun& run);

// The user and group "nobody" of Debian and most other systems.
inline constexpr unsigned unprivilegedUser = 65534;

// Runs body in a child process, as unprivilegedUser when the tests run as root; the exit
// status of the child is body's result, 125 when the change of user failed, -1 when it
// did not exit.
int runUnprivileged(const std::function<int()>& body);

// The argument and environment vectors of execve, with the strings they point to.
class ExecVectors {
 public:
  ExecVectors(const std::string& executable, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment);
  ExecVectors(const ExecVectors&) = delete;
  ExecVectors& operator=(const ExecVectors&) = delete;
  char* const* argv() { return argvPointers_.data(); }
  char* const* envp() { return envPointers_.data(); }

 private:
  std::vector<std::string> argv_, envp_;
  std::vector<char*> argvPointers_, envPointers_;
};

// The path of the veldrun executable under test.
std::string veldrunExecutable();

// The path of the veldrun-probe executable under test.
std::string probeExecutable();

// The folder of the real WADs of Debian's freedoom and freedm packages.
std::filesystem::path realWadFolder();

// The folder of the golden files.
std::filesystem::path goldenFolder();

// The contents of a file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace veldrun::test
