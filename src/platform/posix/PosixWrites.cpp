// Whole writes to a descriptor on POSIX systems.
#include "platform/posix/PosixWrites.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/SystemReason.h"

namespace veldrun::platform::posix {

OutputFailure failureOfErrno() {
  // Copied first, as making the text may change errno before the EPIPE test.
  const int code = errno;
  return {systemReason(code), code == EPIPE};
}

std::optional<OutputFailure> writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failureOfErrno();
    // A zero return sets no errno, and retrying it could loop forever.
    if (written == 0) return OutputFailure{"the system took none of the bytes", false};
    // After 4 of 10 bytes are taken, the next write starts at the fifth with 6 left.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

}  // namespace veldrun::platform::posix
