// The Windows program under test: the end-to-end tests run veldrun.exe through Wine from
// the Linux build when VELDRUN_WINDOWS_OUTPUT is set, and compare its output with the same
// expected text as the POSIX program's.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace veldrun::test {

// True when VELDRUN_WINDOWS_OUTPUT is set (to anything but "" or "0"): the program under
// test writes CR LF line ends and code page 437 bytes, whatever the locale says.
bool windowsProgramUnderTest();

// What the POSIX program writes, from what the Windows program wrote to a file or pipe:
// every CR LF becomes "\n" and, when the run's locale asks for UTF-8, the code page 437
// bytes become UTF-8. The change can be undone, so an exact comparison stays exact. Throws
// std::runtime_error at a line end that is not CR LF or a CR that ends no line.
std::string posixFormOfWindowsOutput(std::string_view written, const std::map<std::string, std::string>& environment);

}  // namespace veldrun::test
