// Small helpers for the text of mod lumps: prefixes and suffixes without regard to case
// (the ports compare names and keys so), trimming, digits, quoting for a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/AsciiCase.h"

namespace veldrun::mods {

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// Blanks as the text lumps use them: every control byte and the space.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A piece of the lump's text quoted for a warning: control bytes as '?', cut to 40 bytes,
// so a warning stays one short line.
inline std::string quotedForMessage(std::string_view text) {
  constexpr std::size_t limit = 40;
  std::string result = "'";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    result += (byte < 0x20 || byte == 0x7F) ? '?' : text[i];
  }
  if (text.size() > limit) result += "...";
  result += "'";
  return result;
}

}  // namespace veldrun::mods
