// The command line on Windows: its UTF-16 words as the program's UTF-8 strings.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/Platform.h"
#include "platform/windows/WideText.h"

namespace veldrun::platform {

// The words come from the UTF-16 command line, not from argv, whose narrow strings the
// C library has already put into the ANSI code page, losing every character it lacks.
std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(windows::fromWide(words[i]));
  ::LocalFree(words);
  return arguments;
}

}  // namespace veldrun::platform
