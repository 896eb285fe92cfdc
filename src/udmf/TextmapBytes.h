// The kinds of byte a TEXTMAP is made of, and the scan over its spaces, shared by the lexer and
// the skimmer of unread assignments.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace veldrun::udmf {

// StringStop: the bytes a quoted string's scan stops at (its end, an escape, a line end) and the NUL.
enum ByteClass : unsigned char { Other = 0, Identifier = 1, Digit = 2, NumberPart = 4, Space = 8, StringStop = 16 };

constexpr std::array<unsigned char, 256> byteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = Identifier | NumberPart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = Identifier | NumberPart;
  for (int c = '0'; c <= '9'; ++c) classes[c] = Identifier | Digit | NumberPart;
  classes['_'] = Identifier | NumberPart;
  classes['.'] = NumberPart;
  for (const char c : {' ', '\t', '\r', '\n', '\v', '\f'}) classes[static_cast<unsigned char>(c)] = Space;
  for (const char c : {'"', '\\', '\n', '\0'}) classes[static_cast<unsigned char>(c)] |= StringStop;
  return classes;
}

inline constexpr std::array<unsigned char, 256> textmapByteClasses = byteClasses();

inline bool is(int byte, ByteClass byteClass) {
  return (textmapByteClasses[static_cast<unsigned char>(byte)] & byteClass) != 0;
}

namespace detail {

constexpr std::uint64_t eachByte(unsigned char byte) { return 0x0101010101010101ULL * byte; }

// 0x80 in each byte of the word that is zero and in no other: no carry crosses a byte.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t low7 = eachByte(0x7F);
  return ~(((word & low7) + low7) | word | low7);
}

}  // namespace detail

// The first byte at or after p that is no space, or limit; adds the line ends passed. Runs
// between tokens are mostly a byte or two, taken one by one; a longer run (an indentation, blank
// lines) goes eight bytes at a step.
inline const char* skipSpaces(const char* p, const char* limit, std::uint64_t& lineEnds) {
  using detail::eachByte;
  using detail::zeroBytes;
  for (int i = 0; i < 4; ++i, ++p) {
    if (p == limit || !is(*p, Space)) return p;
    lineEnds += *p == '\n';
  }
  if constexpr (std::endian::native == std::endian::little) {
    while (limit - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t ends = zeroBytes(word ^ eachByte('\n'));
      const std::uint64_t blanks =
          ends | zeroBytes(word ^ eachByte(' ')) | zeroBytes(word ^ eachByte('\t')) | zeroBytes(word ^ eachByte('\r'));
      if (blanks == eachByte(0x80)) {
        lineEnds += static_cast<unsigned>(std::popcount(ends));
        p += 8;
        continue;
      }
      // The first byte that is none of the four is the lowest: the word was read little-endian.
      const int blankBits = std::countr_zero(~blanks & eachByte(0x80)) - 7;
      lineEnds += static_cast<unsigned>(std::popcount(ends & ((std::uint64_t{1} << blankBits) - 1)));
      p += blankBits / 8;
      break;  // at a byte that ends the run, or at a vertical tab or form feed, taken below
    }
  }
  while (p < limit && is(*p, Space)) {
    lineEnds += *p == '\n';
    ++p;
  }
  return p;
}

}  // namespace veldrun::udmf
