// Conversions of record strings to UTF-8.
#include "probe/RecordText.h"

#include <algorithm>

#include "common/Cp437.h"

namespace veldrun::probe {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Calls visit with each character of the text: its UTF-8 sequence and code point, or for a
// byte that begins no valid sequence, U+FFFD.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text, at, codePoint);
    if (length == 0)
      visit(replacementCharacter, char32_t{0xFFFD});
    else
      visit(text.substr(at, length), codePoint);
    at += length == 0 ? 1 : length;
  }
}

}  // namespace

std::string lumpNameUtf8(std::string_view bytes) {
  return cp437ToUtf8(bytes.substr(0, std::min(bytes.find('\0'), lumpNameSize)));
}

std::string lumpNameUtf8(const char (&name)[lumpNameSize]) {
  return lumpNameUtf8(std::string_view(name, lumpNameSize));
}

bool isAscii(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

std::string textUtf8(std::string_view bytes) {
  // Most text is ASCII: that much is valid UTF-8 as it stands.
  const auto ascii = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  std::string out(bytes.begin(), ascii);
  if (ascii == bytes.end()) return out;
  out.reserve(bytes.size());
  forEachCharacter(bytes.substr(out.size()), [&](std::string_view sequence, char32_t) { out += sequence; });
  return out;
}

std::string pathUtf8(std::string_view nativeBytes) { return textUtf8(nativeBytes); }

std::string controlsAsQuestionMarks(std::string_view utf8) { return withoutControls(utf8); }

}  // namespace veldrun::probe
