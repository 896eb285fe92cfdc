// The listing line: "%8s, 0x%08lx, %8ld", the size shown as a signed number. It is the line
// printed once per lump, so it is put together here, to the same bytes the C library's
// formatting gives, rather than through vsnprintf.
#include "wad/DirectoryListing.h"

#include <cstdint>
#include <cstring>

namespace veldrun {

namespace {

constexpr std::size_t nameColumns = 8;
constexpr std::size_t sizeColumns = 8;

char* putRightAligned(char* at, const char* text, std::size_t length, std::size_t columns) {
  for (std::size_t pad = length; pad < columns; ++pad) *at++ = ' ';
  std::memcpy(at, text, length);
  return at + length;
}

char* putHex8(char* at, std::uint32_t value) {
  for (int shift = 28; shift >= 0; shift -= 4) *at++ = "0123456789abcdef"[(value >> shift) & 0xF];
  return at;
}

char* putSignedDecimal(char* at, std::int32_t value, std::size_t columns) {
  char digits[12];
  char* first = digits + sizeof digits;
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  return putRightAligned(at, first, static_cast<std::size_t>(digits + sizeof digits - first), columns);
}

}  // namespace

void printListingLine(Console& console, const DirectoryEntry& entry, bool namesOnly) {
  const std::string name = lumpNameText(entry);  // at most eight characters
  char line[48];
  char* at = line;
  if (namesOnly) {
    std::memcpy(at, name.data(), name.size());
    at += name.size();
  } else {
    at = putRightAligned(at, name.data(), name.size(), nameColumns);
    std::memcpy(at, ", 0x", 4);
    at = putHex8(at + 4, entry.filePos);
    std::memcpy(at, ", ", 2);
    at = putSignedDecimal(at + 2, static_cast<std::int32_t>(entry.size), sizeColumns);
  }
  *at++ = '\n';
  console.write({line, static_cast<std::size_t>(at - line)});
}

}  // namespace veldrun
