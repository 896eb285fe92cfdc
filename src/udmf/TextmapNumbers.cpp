// Conversion of a TEXTMAP number token, with its range checked.
#include "udmf/TextmapNumbers.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace veldrun::udmf {

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

NumberText bad(std::string_view problem) {
  NumberText result;
  result.problem = problem;
  return result;
}

NumberText integer(std::string_view digits, unsigned base, bool negative) {
  if (digits.empty()) return bad("no digits");
  // The magnitude may reach 2^63 only for a negative number.
  const std::uint64_t largest =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    const auto digit = static_cast<unsigned>(digitValue(c));
    if (digit >= base) return bad(base == 8 ? "a digit that is not octal" : "a character that is not a digit");
    if (magnitude > (largest - digit) / base) return bad("beyond the 64-bit integer range");
    magnitude = magnitude * base + digit;
  }
  NumberText result;
  result.kind = NumberText::Kind::Integer;
  result.integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  result.number = static_cast<double>(result.integer);
  return result;
}

// Digits, an optional '.' and digits, an optional exponent; at least one digit before the exponent.
bool isFloatText(std::string_view text) {
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

}  // namespace

NumberText parseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return integer(text.substr(2), 16, negative);
  if (text.find_first_of(".eE") == std::string_view::npos) {
    if (text.size() > 1 && text[0] == '0') return integer(text.substr(1), 8, negative);
    return integer(text, 10, negative);
  }
  if (!isFloatText(text)) return bad("not a number");
  NumberText result;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.number);
  if (error == std::errc::result_out_of_range) return bad("beyond the range of a floating-point number");
  if (error != std::errc() || end != text.data() + text.size()) return bad("not a number");
  if (negative) result.number = -result.number;
  result.kind = NumberText::Kind::Float;
  return result;
}

}  // namespace veldrun::udmf
