// Bytes as hexadecimal text.
#include "platform/Digests.h"

namespace veldrun::platform {

// Writes each byte's high half before its low half, so 0x0A becomes "0a"; a size of zero gives an
// empty string.
std::string lowercaseHex(const unsigned char* bytes, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace veldrun::platform
