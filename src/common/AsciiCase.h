// ASCII letter case, the only case the program folds: names and switches compare without
// regard to it, while every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace veldrun {

constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

inline std::string asciiUpperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

inline std::string asciiLowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

inline void lowerAsciiInPlace(std::string& text) {
  for (char& c : text) c = asciiLower(c);
}

// A sentence's first letter lowered so that the sentence can go on after a colon
// ("Permission denied" as "permission denied"), unless the word is an initialism ("HTTP").
inline void lowerSentenceStart(std::string& text) {
  if (text.size() > 1 && isAsciiUpper(text[0]) && !isAsciiUpper(text[1])) text[0] = asciiLower(text[0]);
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace veldrun
