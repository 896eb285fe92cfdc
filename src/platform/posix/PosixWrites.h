// Whole writes to a descriptor on POSIX systems, for the standard streams of both programs.
#pragma once

#include <optional>
#include <string_view>

#include "platform/OutputFailure.h"

namespace veldrun::platform::posix {

// Writes every byte, again after an interruption or a short write; the failure when the
// system took fewer. A broken pipe comes back here only when SIGPIPE is ignored.
std::optional<OutputFailure> writeAll(int descriptor, std::string_view bytes);

// The failure of the last errno.
OutputFailure failureOfErrno();

}  // namespace veldrun::platform::posix
