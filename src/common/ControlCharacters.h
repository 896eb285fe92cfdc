// Control characters in text from outside (lump names, file names, arguments, a lump's text):
// no byte a terminal acts on reaches the output. Two rules, for two kinds of output:
// - veldrun's screen text is code page 437, where 0x80 to 0x9F are letters: the bytes 0x01 to
//   0x1F and DEL show as "?" (withoutControlBytes; a name there has ended at its NUL).
// - veldrun-probe's text is UTF-8: C0 (NUL too, which must not cut a name), DEL and C1
//   (U+0080 to U+009F) are control characters. Messages and CSV show each as "?"
//   (withoutControls), XML drops it, and JSON escapes C0 and DEL (isAsciiControl).
#pragma once

#include <string>
#include <string_view>

namespace veldrun {

// C0, NUL included, and DEL.
constexpr bool isAsciiControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// C0, DEL and C1: the control characters of Unicode text.
constexpr bool isControlCharacter(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// The control bytes of code page 437 text from outside: 0x01 to 0x1F and DEL.
constexpr bool isCp437ControlByte(unsigned char byte) { return byte != 0 && isAsciiControl(byte); }

// ASCII that shows as itself in a message: neither a control byte nor the space.
constexpr bool isVisibleAscii(int byte) { return byte > 0x20 && byte < 0x7F; }

// The text with each control character, C0 (NUL too), DEL and C1 (as UTF-8, U+0080 to
// U+009F), as "?". Other bytes stay as they are: the text may be UTF-8 or bytes still to be
// read as UTF-8.
std::string withoutControls(std::string_view text);

// Code page 437 text with each of its control bytes as "?".
std::string withoutControlBytes(std::string_view text);

}  // namespace veldrun
