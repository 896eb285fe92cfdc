// Running a program with pipes on every standard stream.
#include "support/RunProgram.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/WindowsOutput.h"

namespace veldrun::test {

// Locates the programs and folders under test, each path replaceable through an environment
// variable except the golden folder, and runs programs as child processes. A run makes three
// pipes, forks, redirects the child's streams and executes the program; the parent then writes the
// input, gathers both output streams until they close or time runs out, and collects the exit
// status.
std::string veldrunExecutable() {
  if (const char* override = std::getenv("VELDRUN_UNDER_TEST")) return override;
  return VELDRUN_EXECUTABLE;
}

std::string probeExecutable() {
  if (const char* override = std::getenv("VELDRUN_PROBE_UNDER_TEST")) return override;
  return VELDRUN_PROBE_EXECUTABLE;
}

std::filesystem::path realWadFolder() {
  if (const char* override = std::getenv("VELDRUN_REAL_WADS")) return override;
  return "/usr/share/games/doom";
}

std::filesystem::path goldenFolder() { return VELDRUN_GOLDEN_FOLDER; }

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

#ifdef _WIN32

// The Windows build runs no process: its program is run end to end from the Linux build.
ProgramResult runProgram(const ProgramRun&) {
  throw std::runtime_error("runProgram starts processes on POSIX systems only");
}

int runUnprivileged(const std::function<int()>&) {
  throw std::runtime_error("runUnprivileged starts processes on POSIX systems only");
}

#else

namespace {

// In a child process: becomes the user and the group of that id, without the supplementary
// groups of root. False when that failed.
bool becomeUser(unsigned id) {
  // The user id changes last: once root is given up, the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(static_cast<gid_t>(id)) == 0 && ::setuid(static_cast<uid_t>(id)) == 0;
}

}  // namespace

int runUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // _exit skips the exit handlers and stream buffers copied from the test process. Only the low 8
  // bits of body's result survive, so 256 would arrive as 0.
  if (child == 0) _exit(::geteuid() != 0 || becomeUser(unprivilegedUser) ? body() : 125);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

ExecVectors::ExecVectors(const std::string& executable, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
  argv_.push_back(executable);
  argv_.insert(argv_.end(), arguments.begin(), arguments.end());
  for (const auto& [name, value] : environment) envp_.push_back(name + "=" + value);
  // Pointers are taken only when all strings are in place, because a growing vector moves its
  // strings and would leave earlier pointers dangling.
  for (auto& a : argv_) argvPointers_.push_back(a.data());
  argvPointers_.push_back(nullptr);
  for (auto& e : envp_) envPointers_.push_back(e.data());
  envPointers_.push_back(nullptr);
}

ProgramResult runProgram(const ProgramRun& run) {
  int inPipe[2], outPipe[2], errPipe[2];
  // With O_CLOEXEC the original pipe ends vanish at execve, while the copies dup2 makes stay open.
  // Otherwise the program would hold the write end of its own input and never see it end.
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const std::string executable = run.executable.empty() ? veldrunExecutable() : run.executable;
  ExecVectors vectors(executable, run.arguments, run.environment);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (run.input) {
      dup2(inPipe[0], STDIN_FILENO);
    } else {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
    }
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    setsid();  // no controlling terminal: the usage screen's clear goes nowhere
    // As a shell starts it, whatever this process ignores: a closed pipe ends the program.
    signal(SIGPIPE, SIG_DFL);
    if (!run.workingFolder.empty() && chdir(run.workingFolder.c_str()) != 0) _exit(126);
    // After the folder change, which thus still happens with the original user's rights.
    if (run.userId && !becomeUser(*run.userId)) _exit(126);
    execve(executable.c_str(), vectors.argv(), vectors.envp());
    _exit(127);
  }
  // The parent drops the child's ends; while it held a write end, reading that output would never
  // reach its end.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // A program that exits without reading its input then makes write fail with EPIPE instead of
  // ending the tests. The setting stays in force after the run.
  signal(SIGPIPE, SIG_IGN);
  if (run.input) {
    // Keys are few; the pipe holds them all, so the child can read them as it goes.
    const std::string& input = *run.input;
    std::size_t written = 0;
    while (written < input.size()) {
      const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
  }
  // Gives the program the end of its input.
  close(inPipe[1]);

  ProgramResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.error};
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    // Both streams are watched together: reading one to its end first could block a program that
    // has filled the other's pipe.
    if (poll(streams, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || (streams[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(streams[i].fd);
        // poll ignores a negative descriptor, and so do the loop above and the final closing.
        streams[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& s : streams)
    if (s.fd >= 0) close(s.fd);
  int status = 0;
  struct rusage usage {};
  // wait4 also returns the resource usage of this one child. On Linux ru_maxrss is in kilobytes.
  wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.peakKilobytes = static_cast<std::uint64_t>(usage.ru_maxrss);
  // Only the default program's output is converted; a run that names its own executable gets its
  // bytes unchanged.
  if (!run.asWritten && windowsProgramUnderTest() && run.executable.empty()) {
    result.output = posixFormOfWindowsOutput(result.output, run.environment);
    result.error = posixFormOfWindowsOutput(result.error, run.environment);
  }
  return result;
}

#endif

}  // namespace veldrun::test
