// Matching a file name against a "*" and "?" pattern, ASCII letters without regard to case.
#include "common/AsciiCase.h"
#include "common/Cp437.h"
#include "common/Utf8.h"
#include "platform/Platform.h"

namespace veldrun::platform {

namespace {

// Length of the character at text[at]: a whole UTF-8 sequence, or one stray byte.
std::size_t characterLength(std::string_view text, std::size_t at) {
  char32_t ignored = 0;
  const std::size_t length = decodeUtf8(text, at, ignored);
  return length == 0 ? 1 : length;
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last "*": linear in practice,
  // and never recursive however many stars a pattern holds.
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += characterLength(name, n);
    } else if (p < pattern.size() && asciiUpper(pattern[p]) == asciiUpper(name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      resumeAt += characterLength(name, resumeAt);
      n = resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string displayText(std::string_view nativeText) { return utf8ToCp437Display(nativeText); }

}  // namespace veldrun::platform
