// A name of at most eight bytes, such as a lump's, as one number with its first byte lowest
// and zeros after its end: asked of every entry of a directory, a name then compares with
// a table's as one integer.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "common/LittleEndian.h"

namespace veldrun {

inline constexpr std::uint64_t everyByte = 0x0101010101010101u;

// For names of at most eight bytes, such as those of the program's own tables.
constexpr std::uint64_t packedName(std::string_view name) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i)
    packed |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return packed;
}

// Whether one of the first length bytes of a packed name is zero.
constexpr bool hasZeroByte(std::uint64_t packed, std::size_t length) {
  const std::uint64_t filled = length >= 8 ? packed : packed | (~std::uint64_t{0} << (8 * length));
  return ((filled - everyByte) & ~filled & (0x80 * everyByte)) != 0;
}

// A directory entry's eight name bytes, up to the first NUL: the name as the engine compares it.
inline std::uint64_t packedLumpName(const char* bytes) {
  const std::uint64_t packed = readLittle64(reinterpret_cast<const unsigned char*>(bytes));
  // The lowest byte that is zero sets the lowest bit of this; bytes above it do not matter.
  const std::uint64_t zeros = (packed - everyByte) & ~packed & (0x80 * everyByte);
  if (zeros == 0) return packed;  // eight bytes, no NUL
  const int kept = std::countr_zero(zeros) / 8 * 8;
  return kept == 0 ? 0 : packed & ((std::uint64_t{1} << kept) - 1);
}

// The letters a to z of a packed name upper-cased, every other byte as it was.
constexpr std::uint64_t asciiUpperPacked(std::uint64_t packed) {
  const std::uint64_t lowBits = packed & (0x7F * everyByte);
  const std::uint64_t atLeastA = lowBits + (0x80 - 'a') * everyByte;   // top bit set where >= 'a'
  const std::uint64_t pastZ = lowBits + (0x80 - 'z' - 1) * everyByte;  // top bit set where > 'z'
  const std::uint64_t lowerCase = atLeastA & ~pastZ & ~packed & (0x80 * everyByte);
  return packed ^ (lowerCase >> 2);  // 0x80 >> 2 is the case bit 0x20
}

// The number of bytes of a packed name, its zeros after its end not counted.
constexpr std::size_t packedNameLength(std::uint64_t packed) {
  return packed == 0 ? 0 : static_cast<std::size_t>(8 - std::countl_zero(packed) / 8);
}

}  // namespace veldrun
