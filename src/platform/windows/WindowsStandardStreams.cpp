// Standard output and error as byte streams on Windows.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/StandardStreams.h"
#include "platform/windows/WideText.h"

namespace veldrun::platform {

namespace {

void writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void writeOutputBytes(std::string_view bytes) { writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes); }

void writeErrorText(std::string_view utf8) {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!isConsole(handle)) return writeAll(handle, utf8);
  const std::wstring wide = windows::toWide(utf8);
  DWORD written = 0;
  if (!::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) writeAll(handle, utf8);
}

bool errorStreamIsTerminal() { return isConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

}  // namespace veldrun::platform
