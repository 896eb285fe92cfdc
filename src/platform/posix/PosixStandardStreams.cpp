// Standard output and error as byte streams on POSIX systems.
#include <unistd.h>

#include <cerrno>

#include "platform/StandardStreams.h"

namespace veldrun::platform {

namespace {

void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed pipe or a full disk: the rest of the run is not stopped for it
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void writeOutputBytes(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }
void writeErrorText(std::string_view utf8) { writeAll(STDERR_FILENO, utf8); }
bool errorStreamIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace veldrun::platform
