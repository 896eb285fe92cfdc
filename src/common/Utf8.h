// UTF-8, the text of veldrun-probe's output and of the platform's names: reading a sequence,
// writing one, and walking text that may hold bytes that begin none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldrun {

// Whether a decoded surrogate code point counts as a character: Windows names may hold
// unpaired surrogates, which their UTF-8 form carries so that they open unchanged.
enum class Surrogates { Invalid, Allowed };

// Decodes one UTF-8 sequence at text[at]; returns its length, or 0 when the bytes
// there are not a well-formed sequence (overlong forms, and surrogates unless allowed).
constexpr std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint,
                                 Surrogates surrogates = Surrogates::Invalid) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < minimum || value > 0x10FFFF || (surrogate && surrogates == Surrogates::Invalid)) return 0;
  codePoint = value;
  return length;
}

inline constexpr std::size_t longestUtf8Sequence = 4;

// Writes a code point of at most U+10FFFF as UTF-8 at out, a surrogate too (as Windows names
// carry one); returns the end of what it wrote.
constexpr char* putUtf8(char* out, char32_t codePoint) {
  if (codePoint < 0x80) {
    *out++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

inline void appendUtf8(std::string& out, char32_t codePoint) {
  char sequence[longestUtf8Sequence];
  out.append(sequence, putUtf8(sequence, codePoint));
}

// U+FFFD, which stands for a byte that begins no well-formed sequence.
inline constexpr char32_t replacementCharacter = 0xFFFD;
inline constexpr std::string_view replacementCharacterUtf8 = "\xEF\xBF\xBD";

// Calls visit with each character of the text: its UTF-8 sequence and code point, or for a
// byte that begins no well-formed sequence, U+FFFD (and the walk goes on at the next byte).
template <class Visit>
void forEachUtf8Character(std::string_view text, Visit visit, Surrogates surrogates = Surrogates::Invalid) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text, at, codePoint, surrogates);
    if (length == 0)
      visit(replacementCharacterUtf8, replacementCharacter);
    else
      visit(text.substr(at, length), codePoint);
    at += length == 0 ? 1 : length;
  }
}

constexpr bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text, at, codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace veldrun
