// Small helpers for the text of mod lumps: prefixes and suffixes without regard to case
// (the ports compare names and keys so), trimming, digits, quoting for a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/AsciiCase.h"
#include "common/MessageText.h"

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
  if (text.size() <= limit) return quotedName(text);
  return "'" + withoutControls(text.substr(0, limit)) + "...'";
}

}  // namespace veldrun::mods
