// Conversions of record strings to UTF-8.
#include "probe/RecordText.h"

#include <algorithm>

#include "common/Cp437.h"
#include "common/LumpNameText.h"
#include "common/Utf8.h"

namespace veldrun::probe {

std::string lumpNameUtf8(std::string_view bytes) { return cp437ToUtf8(lumpNameBytes(bytes)); }

std::string lumpNameUtf8(const char (&name)[lumpNameSize]) { return cp437ToUtf8(lumpNameBytes(name)); }

bool isAscii(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

std::string textUtf8(std::string_view bytes) {
  // Most text is ASCII: that much is valid UTF-8 as it stands.
  const auto ascii = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  std::string out(bytes.begin(), ascii);
  if (ascii == bytes.end()) return out;
  out.reserve(bytes.size());
  forEachUtf8Character(bytes.substr(out.size()), [&](std::string_view sequence, char32_t) { out += sequence; });
  return out;
}

std::string pathUtf8(std::string_view nativeBytes) { return textUtf8(nativeBytes); }

}  // namespace veldrun::probe
