// The standard streams, the keyboard and the terminal screen on POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/AsciiCase.h"
#include "common/Cp437.h"
#include "platform/Platform.h"
#include "platform/StandardStreams.h"
#include "platform/posix/PosixWrites.h"

namespace veldrun::platform {

namespace {

constexpr std::size_t blockSize = std::size_t{64} * 1024;
constexpr unsigned char escapeByte = 0x1B;
// How long the rest of an escape sequence may take to arrive after its first byte.
constexpr int escapeSequenceMilliseconds = 30;

// Text without a byte above 0x7F reads the same in code page 437 and UTF-8; a directory
// listing is such text. Tested eight bytes at a time, as it runs over all the output.
bool isAscii(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
  return true;
}

bool containsUtf8(const char* value) {
  if (value == nullptr) return false;
  const std::string folded = asciiLowerCased(value);
  return folded.find("utf-8") != std::string::npos || folded.find("utf8") != std::string::npos;
}

// The terminal mode to bring back if a signal ends the program while a key is awaited.
struct termios savedTerminalMode;
volatile std::sig_atomic_t terminalModeSaved = 0;

void restoreTerminalAndReraise(int signalNumber) {
  if (terminalModeSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminalMode);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

constexpr int signalsThatEndTheRun[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Raw mode for one key: no echo, no line editing, Ctrl-C as a byte. Restores the mode
// it found when it goes out of scope, and on the signals that end the program meanwhile.
class RawModeForOneKey {
 public:
  RawModeForOneKey() {
    if (::tcgetattr(STDIN_FILENO, &savedTerminalMode) != 0) return;
    struct sigaction action {};
    action.sa_handler = restoreTerminalAndReraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(signalsThatEndTheRun); ++i)
      ::sigaction(signalsThatEndTheRun[i], &action, &previous_[i]);
    terminalModeSaved = 1;
    struct termios raw = savedTerminalMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    active_ = true;
  }
  ~RawModeForOneKey() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminalMode);
    terminalModeSaved = 0;
    for (std::size_t i = 0; i < std::size(signalsThatEndTheRun); ++i)
      ::sigaction(signalsThatEndTheRun[i], &previous_[i], nullptr);
  }
  RawModeForOneKey(const RawModeForOneKey&) = delete;
  RawModeForOneKey& operator=(const RawModeForOneKey&) = delete;

 private:
  bool active_ = false;
  struct sigaction previous_[std::size(signalsThatEndTheRun)]{};
};

int readOneByte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return endOfInput;
  }
}

// Drops what has arrived of an escape sequence after its first byte.
void dropRestOfEscapeSequence() {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  int wait = escapeSequenceMilliseconds;
  while (::poll(&input, 1, wait) > 0 && (input.revents & POLLIN) != 0) {
    unsigned char buffer[64];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return;
    wait = 0;
  }
}

}  // namespace

bool localeWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang})
    if (value != nullptr && *value != '\0') return containsUtf8(value);
  return false;
}

struct ConsoleStreams::State {
  bool utf8 = false;
  bool outputIsTerminal = false;
  std::string pending;
  std::optional<OutputFailure> outputFailure;

  std::optional<OutputFailure> emit(int descriptor, std::string_view cp437Text) const {
    if (utf8 && !isAscii(cp437Text)) return posix::writeAll(descriptor, cp437ToUtf8(cp437Text));
    return posix::writeAll(descriptor, cp437Text);
  }
  // A failure of the error stream has nowhere to be told.
  void emitError(std::string_view cp437Text) const { static_cast<void>(emit(STDERR_FILENO, cp437Text)); }
  void emitOutput(std::string_view cp437Text) {
    if (outputFailure) return;
    outputFailure = emit(STDOUT_FILENO, cp437Text);
  }
};

ConsoleStreams::ConsoleStreams() : state_(std::make_unique<State>()) {
  holdClosedStandardStreams();
  state_->utf8 = localeWantsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  state_->outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  state_->pending.reserve(blockSize);
}

ConsoleStreams::~ConsoleStreams() { flushOutput(); }

void ConsoleStreams::writeOutput(std::string_view cp437Text) {
  state_->pending.append(cp437Text);
  const bool lineEnded = state_->outputIsTerminal && cp437Text.find('\n') != std::string_view::npos;
  if (lineEnded || state_->pending.size() >= blockSize) flushOutput();
}

void ConsoleStreams::writeError(std::string_view cp437Text) { state_->emitError(cp437Text); }

void ConsoleStreams::flushOutput() {
  if (!state_->pending.empty()) {
    state_->emitOutput(state_->pending);
    state_->pending.clear();
  }
}

void ConsoleStreams::closeOutput() {
  flushOutput();
  if (state_->outputFailure) return;
  state_->outputFailure = platform::closeOutput();
}

const std::optional<OutputFailure>& ConsoleStreams::outputFailure() const { return state_->outputFailure; }

int ConsoleStreams::readKey() {
  if (::isatty(STDIN_FILENO) != 1) return readOneByte();
  RawModeForOneKey rawMode;
  const int key = readOneByte();
  if (key == escapeByte) dropRestOfEscapeSequence();
  return key;
}

void ConsoleStreams::clearScreen() {
  const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  static_cast<void>(posix::writeAll(terminal, "\x1b[H\x1b[2J"));
  ::close(terminal);
}

}  // namespace veldrun::platform
