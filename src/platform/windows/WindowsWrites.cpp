// Whole writes to a file handle on Windows.
#include "platform/windows/WindowsWrites.h"

#include <algorithm>

#include "platform/windows/SystemReason.h"

namespace veldrun::platform::windows {

namespace {

// Sends bytes to a handle through repeated WriteFile calls, and turns the first failure into an
// OutputFailure that marks a broken pipe.
constexpr std::size_t largestWrite = std::size_t{64} * 1024;

OutputFailure failureOf(DWORD code) {
  const bool brokenPipe = code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA;
  return {systemReason(code), brokenPipe};
}

}  // namespace

std::optional<OutputFailure> writeAll(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return failureOf(ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    // With full writes, 150000 bytes go as 65536, 65536 and 18928.
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return failureOf(::GetLastError());
    // Without this, a write that succeeds but takes nothing would repeat for ever.
    if (written == 0) return OutputFailure{"the system took none of the bytes", false};
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

}  // namespace veldrun::platform::windows
