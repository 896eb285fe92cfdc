// Turning the output of the Windows program into the POSIX program's for one comparison.
#include "support/WindowsOutput.h"

#include <cstdlib>
#include <stdexcept>

#include "common/Cp437.h"
#include "platform/Platform.h"

namespace veldrun::test {

bool windowsProgramUnderTest() {
  const char* value = std::getenv("VELDRUN_WINDOWS_OUTPUT");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::string posixFormOfWindowsOutput(std::string_view written, const std::map<std::string, std::string>& environment) {
  std::string lines;
  lines.reserve(written.size());
  for (std::size_t at = 0; at < written.size(); ++at) {
    const char c = written[at];
    const bool crBeforeLf = c == '\r' && at + 1 < written.size() && written[at + 1] == '\n';
    if (c == '\r' && !crBeforeLf)
      throw std::runtime_error("Windows output: a CR that ends no line at byte " + std::to_string(at));
    if (c == '\n' && (at == 0 || written[at - 1] != '\r'))
      throw std::runtime_error("Windows output: a line end without CR at byte " + std::to_string(at));
    if (c != '\r') lines += c;
  }
  const auto variable = [&](const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  // The POSIX rule for the output character set (the platform layer of this build is POSIX's).
  if (platform::localeWantsUtf8(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"))) return cp437ToUtf8(lines);
  return lines;
}

}  // namespace veldrun::test
