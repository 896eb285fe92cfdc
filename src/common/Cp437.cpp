// Run-time conversions between code page 437 and UTF-8.
#include "common/Cp437.h"

#include "common/ControlCharacters.h"

namespace veldrun {

std::string utf8ToCp437Display(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(utf8, at, codePoint);
    if (length == 0) {
      out += '?';
      ++at;
      continue;
    }
    const int byte = cp437ByteOf(codePoint);
    out += (byte < 0 || isCp437ControlByte(static_cast<unsigned char>(byte))) ? '?' : static_cast<char>(byte);
    at += length;
  }
  return out;
}

std::string cp437ToUtf8(std::string_view cp437Text) {
  // Written through a pointer into room for the longest result (three bytes a character),
  // since every byte of the output passes through here.
  std::string out(cp437Text.size() * 3, '\0');
  char* at = out.data();
  for (const char c : cp437Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      *at++ = c;
    else
      at = putUtf8(at, cp437UpperHalf[byte - 0x80]);
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

}  // namespace veldrun
