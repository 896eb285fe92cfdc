// Standard output and error as byte streams on Windows.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/StandardStreams.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsWrites.h"

namespace veldrun::platform {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// A handle that is absent stays absent: no file the run opens takes its place, and a write to
// it fails (see windows::writeAll).
void holdClosedStandardStreams() {}

std::optional<OutputFailure> writeOutputBytes(std::string_view bytes) {
  return windows::writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

// WriteFile has handed every byte to the system already; closing the handle reports nothing more.
std::optional<OutputFailure> closeOutput() { return std::nullopt; }

void writeErrorText(std::string_view utf8) {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (isConsole(handle)) {
    const std::wstring wide = windows::toWide(utf8);
    if (::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  }
  static_cast<void>(windows::writeAll(handle, utf8));
}

bool errorStreamIsTerminal() { return isConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

}  // namespace veldrun::platform
