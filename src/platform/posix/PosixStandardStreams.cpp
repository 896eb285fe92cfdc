// Standard output and error as byte streams on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/StandardStreams.h"
#include "platform/posix/PosixWrites.h"

namespace veldrun::platform {

void holdClosedStandardStreams() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened for reading only, the lowest free number: the closed one. A write to it fails
    // with EBADF, as to the closed stream; a read gives the end of the input.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held != descriptor && held >= 0) ::close(held);
  }
}

std::optional<OutputFailure> writeOutputBytes(std::string_view bytes) { return posix::writeAll(STDOUT_FILENO, bytes); }

std::optional<OutputFailure> closeOutput() {
  // After EINTR the descriptor is closed on Linux, and what the system held back is written.
  if (::close(STDOUT_FILENO) == 0 || errno == EINTR) return std::nullopt;
  return posix::failureOfErrno();
}

void writeErrorText(std::string_view utf8) { static_cast<void>(posix::writeAll(STDERR_FILENO, utf8)); }
bool errorStreamIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace veldrun::platform
