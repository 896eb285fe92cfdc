// Converting between UTF-16 and UTF-8 without losing a name that Windows allows.
#include "platform/windows/WideText.h"

#include <cstdint>

#include "common/Utf8.h"

namespace veldrun::platform::windows {

namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf16(std::wstring& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<wchar_t>(codePoint);
  } else {
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
    // 0xDE00.
    codePoint -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    out += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
  }
}

}  // namespace

std::string fromWide(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i]));
    // The bound check keeps a high surrogate at the very end from reading past the view; it is
    // then written alone.
    if (isHighSurrogate(unit) && i + 1 < utf16.size()) {
      const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i + 1]));
      if (isLowSurrogate(next)) {
        // The reverse of appendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
        // U+1F600. The extra step of i skips the low half just used.
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    appendUtf8(out, unit);
  }
  return out;
}

std::wstring toWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  // Surrogates must be allowed here, or the three-byte forms that fromWide writes for unpaired
  // ones would not come back as the same units.
  forEachUtf8Character(
      utf8, [&](std::string_view, char32_t codePoint) { appendUtf16(out, codePoint); }, Surrogates::Allowed);
  return out;
}

}  // namespace veldrun::platform::windows
