// The listing line: "%8s, 0x%08lx, %8ld", the size shown as a signed number. It is the line
// printed once per lump, so it is put together here, to the same bytes the C library's
// formatting gives, rather than through vsnprintf.
#include "text/DirectoryListing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace veldrun {

namespace {

constexpr std::size_t nameColumns = 8;
constexpr std::size_t sizeColumns = 8;

// One line on the stack: every append is checked against the room that is left.
class ListingLine {
 public:
  void append(std::string_view text) {
    if (text.size() > bytes_.size() - length_) throw std::length_error("listing line overflow");
    std::memcpy(bytes_.data() + length_, text.data(), text.size());
    length_ += text.size();
  }
  void appendRightAligned(std::string_view text, std::size_t columns) {
    static constexpr std::string_view spaces = "        ";
    if (text.size() < columns) append(spaces.substr(0, std::min(columns - text.size(), spaces.size())));
    append(text);
  }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, 48> bytes_{};  // the longest line: 8 + 4 + 8 + 2 + 11 characters and the line end
  std::size_t length_ = 0;
};

// Eight lower-case hexadecimal digits.
std::string_view hex8(std::uint32_t value, std::array<char, 8>& digits) {
  for (std::size_t i = 0; i < digits.size(); ++i) digits[i] = "0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
  return {digits.data(), digits.size()};
}

// The value in decimal with a leading "-" when negative.
std::string_view signedDecimal(std::int32_t value, std::array<char, 11>& digits) {
  std::size_t first = digits.size();
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--first] = '-';
  return {digits.data() + first, digits.size() - first};
}

}  // namespace

void printListingLine(Console& console, const DirectoryEntry& entry, bool namesOnly) {
  const std::string name = lumpNameText(entry);  // at most eight characters
  ListingLine line;
  if (namesOnly) {
    line.append(name);
  } else {
    std::array<char, 8> hexDigits{};
    std::array<char, 11> sizeDigits{};
    line.appendRightAligned(name, nameColumns);
    line.append(", 0x");
    line.append(hex8(entry.filePos, hexDigits));
    line.append(", ");
    line.appendRightAligned(signedDecimal(static_cast<std::int32_t>(entry.size), sizeDigits), sizeColumns);
  }
  line.append("\n");
  console.write(line.view());
}

}  // namespace veldrun
