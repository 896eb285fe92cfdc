// Whole writes to a file handle on Windows, for the standard streams of both programs.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/OutputFailure.h"

namespace veldrun::platform::windows {

// Writes every byte, in pieces a pipe takes; the failure when the handle took fewer. A
// reader that has gone is a broken pipe: Windows has no SIGPIPE to end the program for it.
std::optional<OutputFailure> writeAll(HANDLE handle, std::string_view bytes);

}  // namespace veldrun::platform::windows
