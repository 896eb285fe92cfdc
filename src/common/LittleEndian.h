// Little-endian integers in bytes read from a file: the WAD format's and the zip format's.
#pragma once

#include <cstdint>

namespace veldrun {

inline std::uint16_t readLittle16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline std::uint32_t readLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
inline std::uint64_t readLittle64(const unsigned char* bytes) {
  return static_cast<std::uint64_t>(readLittle32(bytes)) | (static_cast<std::uint64_t>(readLittle32(bytes + 4)) << 32);
}

}  // namespace veldrun
