// Code page 437: the text model of the program, its compile-time literals and its conversions.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/Utf8.h"

namespace veldrun {

// Unicode code points of the code page 437 bytes 0x80 to 0xFF (the standard IBM437 table).
inline constexpr std::array<char32_t, 128> cp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code page 437 byte of a code point, or -1 when the code page lacks it.
// Below 0x80 the code page is ASCII.
constexpr int cp437ByteOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < cp437UpperHalf.size(); ++i)
    if (cp437UpperHalf[i] == codePoint) return static_cast<int>(0x80 + i);
  return -1;
}

// A string literal as the compiler stores it: the source is UTF-8.
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace detail {

// Calling this in a constant expression stops the compilation.
inline void notInCodePage437() {}

constexpr std::size_t cp437Length(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); ++count) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(utf8, at, codePoint);
    if (length == 0 || cp437ByteOf(codePoint) < 0) notInCodePage437();
    at += length;
  }
  return count;
}

template <Utf8Literal Source>
constexpr auto toCp437() {
  std::array<char, cp437Length(Source.view()) + 1> out{};
  std::size_t n = 0;
  for (std::size_t at = 0; at < Source.view().size();) {
    char32_t codePoint = 0;
    at += decodeUtf8(Source.view(), at, codePoint);
    out[n++] = static_cast<char>(cp437ByteOf(codePoint));
  }
  out[n] = '\0';
  return out;
}

}  // namespace detail

// A UTF-8 literal turned into NUL-terminated code page 437 bytes at compile time;
// a character that the code page lacks is a compile error.
template <Utf8Literal Source>
inline constexpr auto cp437 = detail::toCp437<Source>();

// Text from outside (a file name, an argument) turned into code page 437 for display:
// each UTF-8 character the code page has becomes its byte, anything else and every
// invalid byte becomes "?", and so does every control byte.
std::string utf8ToCp437Display(std::string_view utf8);

// Code page 437 text written as UTF-8, for a terminal or file that expects it.
std::string cp437ToUtf8(std::string_view cp437Text);

}  // namespace veldrun
