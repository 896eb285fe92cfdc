// A lump's name as text: the directory gives eight bytes, and the name is those up to the
// first NUL, as the engines compare it. veldrun shows those bytes as code page 437 with their
// control bytes as "?" (lumpNameText); the probe's records carry them as UTF-8, each byte its
// code page 437 character, and leave the control bytes to the writer (lumpNameUtf8).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace veldrun {

inline constexpr std::size_t lumpNameLength = 8;

// The bytes of a name, up to the first NUL and at most eight: of a directory entry's field, or
// of a name copied with its padding.
constexpr std::string_view lumpNameBytes(std::string_view field) {
  return field.substr(0, std::min(field.find('\0'), lumpNameLength));
}

constexpr std::string_view lumpNameBytes(const char (&field)[lumpNameLength]) {
  return lumpNameBytes(std::string_view(field, lumpNameLength));
}

}  // namespace veldrun
