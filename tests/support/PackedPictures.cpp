// The pictures the report page carries, unpacked as a browser unpacks them.
#include "support/PackedPictures.h"

#include <zlib.h>

#include <stdexcept>

namespace veldrun::test {

// Decodes base64 text to bytes, then inflates those as one gzip stream, throwing when either step
// fails.
std::string unpackedPicture(std::string_view base64) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string packed;
  unsigned value = 0;
  int bits = 0;
  for (const char c : base64) {
    if (c == '=') break;
    const auto digit = alphabet.find(c);
    if (digit == std::string::npos) throw std::runtime_error("not base64");
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // For "TW" the digits 19 and 22 make 1238 in 12 bits; shifted right by 4 that is 77, 'M',
      // and 4 bits wait for the next digit.
      packed += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("no zlib");
  stream.next_in = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string text;
  int result = Z_OK;
  // Truncated input ends the loop too: inflate then reports Z_BUF_ERROR for want of progress.
  while (result == Z_OK) {
    char buffer[4096];
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("not a whole gzip stream");
  return text;
}

}  // namespace veldrun::test
