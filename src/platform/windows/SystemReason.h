// The system's text for a Win32 error code, to end a message such as "... cannot be read: ...".
#pragma once

#include <windows.h>

#include <string>

#include "common/AsciiCase.h"
#include "platform/windows/WideText.h"

namespace veldrun::platform::windows {

// "Access is denied." as "access is denied", in the system's language.
inline std::string systemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? fromWide(std::wstring_view(text, length)) : "error " + std::to_string(error);
  if (text) ::LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  lowerSentenceStart(reason);
  return reason;
}

}  // namespace veldrun::platform::windows
