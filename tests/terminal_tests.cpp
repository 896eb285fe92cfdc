// The pager on a real terminal: the built program runs on a pseudo-terminal, and the
// test watches the terminal's mode from the other side. The key is read without echo
// and line editing, Ctrl-C is a key, an escape sequence is one key, and the mode the
// program found is back on every way out: Q, the end, a fatal error and the signals
// that end it while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun::test {
namespace {

using namespace std::chrono_literals;

const std::string prompt = "[Q to abort, any other key to continue]";

bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A WAD whose listing (-d -n) is the names L0, L1, ... with a pause every 23 lines.
std::string listingWad(int entries, std::uint32_t lumpCount = 0) {
  WadBuilder wad;
  for (int i = 0; i < entries; ++i) wad.entry("L" + std::to_string(i), 0, 0);
  if (lumpCount != 0) wad.lumpCount(lumpCount);
  return wad.build();
}

std::string names(int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) text += "L" + std::to_string(i) + "\r\n";  // the terminal's line end
  return text;
}

// veldrun on a pseudo-terminal of its own: its controlling terminal, standard output and
// error stream, and standard input unless input is redirected from /dev/null. The test
// keeps both sides open, so it can read the mode at any time.
class TerminalRun {
 public:
  TerminalRun(const std::string& wad, std::vector<std::string> switches, bool inputFromTerminal = true) {
    writeFile(folder_ / "t.wad", wad);
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // A mode of our own beside the defaults, so that a restore to anything else shows.
    termios mode{};
    ::tcgetattr(slave_, &mode);
    mode.c_cc[VMIN] = 3;
    mode.c_cc[VTIME] = 7;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    ::tcsetattr(slave_, TCSANOW, &mode);
    ::tcgetattr(slave_, &before_);

    std::vector<std::string> argv = {veldrunExecutable()};
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back("t.wad");
    std::vector<char*> argvPointers;
    for (auto& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::string lang = "LANG=C.UTF-8";
    char* envp[] = {lang.data(), nullptr};
    const std::string folder = folder_.path().string();

    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      const int input = inputFromTerminal ? slave_ : ::open("/dev/null", O_RDONLY);
      ::dup2(input, STDIN_FILENO);
      ::dup2(slave_, STDOUT_FILENO);
      ::dup2(slave_, STDERR_FILENO);
      ::close(master_);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execve(argvPointers[0], argvPointers.data(), envp);
      ::_exit(127);
    }
  }

  ~TerminalRun() {
    if (child_ > 0 && !exited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Reads what the program writes until the text has come (true) or the time is up.
  bool readUntil(const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_.find(text, searchedUpTo_) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
    }
    searchedUpTo_ = output_.find(text, searchedUpTo_) + text.size();
    return true;
  }

  // Waits until the program has put the terminal into its raw mode for the key.
  bool waitForRawMode(std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if ((mode().c_lflag & ECHO) == 0) return true;
      readSome(5);
    }
    return false;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end, reading its output meanwhile; the wait status.
  int waitForEnd(std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        exited_ = true;
        while (readSome(0)) {
        }
        return status;
      }
      readSome(10);
    }
    return -1;
  }

  void hangUp() {
    ::close(master_);
    master_ = -1;
  }

  termios mode() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  const termios& modeBefore() const { return before_; }
  const std::string& output() const { return output_; }
  pid_t child() const { return child_; }

 private:
  bool readSome(int milliseconds) {
    if (master_ < 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0 || (ready.revents & POLLIN) == 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  TemporaryFolder folder_;
  int master_ = -1, slave_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  termios before_{};
  std::string output_;
  std::size_t searchedUpTo_ = 0;
};

bool exitedWith(int status, int code) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(TerminalPager, ReadsTheKeyInRawModeWithoutEchoAndRestoresTheMode) {
  TerminalRun run(listingWad(30), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  const termios raw = run.mode();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  run.type("k");
  EXPECT_TRUE(exitedWith(run.waitForEnd(), 0)) << run.output();
  // Nothing of the key shows: the erase sequence and the last seven names follow the prompt.
  std::string erase;
  for (int i = 0; i < 80; ++i) erase += "\b \b";
  EXPECT_EQ(run.output(), names(0, 23) + prompt + "\r\n" + erase + names(23, 30));
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

TEST(TerminalPager, CtrlCIsAKeyThatContinues) {
  TerminalRun run(listingWad(30), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  run.type("\x03");
  EXPECT_TRUE(exitedWith(run.waitForEnd(), 0)) << run.output();
  EXPECT_NE(run.output().find(names(23, 30)), std::string::npos) << run.output();
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

TEST(TerminalPager, EscapeSequenceIsOneKey) {
  TerminalRun run(listingWad(70), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  run.type("\x1b[A");  // cursor up
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  // "[" and "A" were not taken for the keys of the next prompts: the program waits.
  EXPECT_FALSE(run.readUntil(prompt, 300ms));
  run.type("k");
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  run.type("Q");
  EXPECT_TRUE(exitedWith(run.waitForEnd(), 0));
  EXPECT_EQ(run.output().find("L69"), std::string::npos);
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

TEST(TerminalPager, QEndsWithStatus0AndRestoresTheMode) {
  for (const char* key : {"q", "Q"}) {
    TerminalRun run(listingWad(30), {"-d", "-n"});
    ASSERT_TRUE(run.readUntil(prompt));
    ASSERT_TRUE(run.waitForRawMode());
    run.type(key);
    EXPECT_TRUE(exitedWith(run.waitForEnd(), 0)) << key;
    EXPECT_EQ(run.output().find("L23"), std::string::npos) << key;
    EXPECT_TRUE(sameMode(run.mode(), run.modeBefore())) << key;
  }
}

TEST(TerminalPager, FatalErrorAfterAPauseLeavesTheModeAsItWas) {
  // 25 entries where the header promises 30: the listing fails after the pause.
  TerminalRun run(listingWad(25, 30), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  run.type(" ");
  EXPECT_TRUE(exitedWith(run.waitForEnd(), 1));
  EXPECT_NE(run.output().find(names(23, 25) + "\r\nError: unable to read file 'T.WAD'"), std::string::npos)
      << run.output();
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

TEST(TerminalPager, EndOfInputContinuesAndLeavesTheTerminalAlone) {
  // The keys come from /dev/null, the output goes to the terminal.
  TerminalRun run(listingWad(50), {"-d", "-n"}, false);
  EXPECT_TRUE(exitedWith(run.waitForEnd(), 0)) << run.output();
  EXPECT_NE(run.output().find(names(46, 50)), std::string::npos) << run.output();
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

TEST(TerminalPager, HangUpWhileWaitingEndsTheProgram) {
  TerminalRun run(listingWad(30), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  run.hangUp();
  EXPECT_NE(run.waitForEnd(), -1) << "still waiting after the terminal hung up";
}

class TerminalSignal : public testing::TestWithParam<int> {};

TEST_P(TerminalSignal, WhileWaitingRestoresTheModeAndEndsBySignal) {
  const int signalNumber = GetParam();
  TerminalRun run(listingWad(30), {"-d", "-n"});
  ASSERT_TRUE(run.readUntil(prompt));
  ASSERT_TRUE(run.waitForRawMode());
  ASSERT_EQ(::kill(run.child(), signalNumber), 0);
  const int status = run.waitForEnd();
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
  EXPECT_TRUE(sameMode(run.mode(), run.modeBefore()));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace veldrun::test
