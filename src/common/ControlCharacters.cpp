// Control characters shown as "?".
#include "common/ControlCharacters.h"

namespace veldrun {

std::string withoutControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A C1 control is 0xC2 followed by 0x80 to 0x9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (isAsciiControl(byte) || c1) {
      shown += '?';
      if (c1) ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::string withoutControlBytes(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (isCp437ControlByte(static_cast<unsigned char>(c))) c = '?';
  return out;
}

}  // namespace veldrun
