// Running a program on a pseudo-terminal and typing at its prompts.
#include "support/RunOnTerminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/RunProgram.h"

namespace veldrun::test {

namespace {

// Starts a program on a new pseudo-terminal, collects what it writes and types the given keys, one
// for each pager prompt. The loop reads while output arrives; only in a quiet moment does it check
// whether the child has ended and count the prompts in the cleaned text. A key goes out only when
// more prompts have appeared than keys were typed, so keys cannot run ahead of the program.
constexpr std::string_view pagerPrompt = "[Q to abort, any other key to continue]";
// How long after a prompt shows the key is typed: the program has then begun to wait.
constexpr auto typingDelay = std::chrono::milliseconds(300);

int countOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

std::string withoutTerminalControls(std::string_view screen) {
  std::string text;
  for (std::size_t at = 0; at < screen.size(); ++at) {
    // For "ESC[2Jab" this skips to the letter J, the loop's own step passes it, and "ab" remains.
    // An ESC without a bracket is kept.
    if (screen[at] == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
      at += 2;
      while (at < screen.size() &&
             !((screen[at] >= 'A' && screen[at] <= 'Z') || (screen[at] >= 'a' && screen[at] <= 'z')))
        ++at;
      continue;
    }
    if (screen[at] != '\r') text += screen[at];
  }
  return text;
}

TerminalResult runOnTerminal(const TerminalRun& run) {
  const std::string executable = run.executable.empty() ? veldrunExecutable() : run.executable;
  // Built before the fork, so the child only has to pass the pointers to execve.
  ExecVectors vectors(executable, run.arguments, run.environment);

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    if (!run.workingFolder.empty() && chdir(run.workingFolder.c_str()) != 0) _exit(126);
    execve(executable.c_str(), vectors.argv(), vectors.envp());
    _exit(127);
  }

  TerminalResult result;
  int status = 0;
  bool exited = false;
  std::size_t keysTyped = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd output{terminal, POLLIN, 0};
    // Waits at most 100 ms, so that a silent program is still checked for its end and for new
    // prompts.
    const int ready = poll(&output, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO: the program and everything it started have closed the terminal
      result.screen.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // Quiet for a moment: the program has ended, or type the next key if a new prompt waits for it.
    if (exited) break;
    // Noted here but acted on only after another quiet poll, so output still waiting in the
    // terminal is read first.
    exited = waitpid(child, &status, WNOHANG) == child;
    result.text = withoutTerminalControls(result.screen);
    // Counted over the whole screen, since a prompt may arrive split between two reads.
    result.prompts = countOf(result.text, pagerPrompt);
    if (keysTyped < run.keys.size() && static_cast<std::size_t>(result.prompts) > keysTyped) {
      std::this_thread::sleep_for(typingDelay);
      const std::string& key = run.keys[keysTyped++];
      if (write(terminal, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
        throw std::runtime_error("typing on the terminal failed");
    }
  }
  close(terminal);
  // A child already collected in the loop must not be waited for again. After a timeout this
  // collects the killed one, whose exit status stays -1.
  if (!exited) waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  // The loop can end right after a read, before the text and the count were brought up to date.
  result.text = withoutTerminalControls(result.screen);
  result.prompts = countOf(result.text, pagerPrompt);
  return result;
}

}  // namespace veldrun::test
