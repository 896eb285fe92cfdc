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

template <unsigned base>
NumberText integer(std::string_view digits, bool negative) {
  if (digits.empty()) return bad("no digits");
  // The magnitude may reach 2^63 only for a negative number.
  const std::uint64_t largest =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    const auto digit = static_cast<unsigned>(digitValue(c));
    if (digit >= base) return bad(base == 8 ? "a digit that is not octal" : "a character that is not a digit");
    if (magnitude > largest / base || magnitude * base > largest - digit) return bad("beyond the 64-bit integer range");
    magnitude = magnitude * base + digit;
  }
  NumberText result;
  result.kind = NumberText::Kind::Integer;
  result.integer = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  result.number = static_cast<double>(result.integer);
  return result;
}

// The common numbers of editors, such as 128 and -1056.000: decimal digits (no leading 0 before
// another digit, which is octal) with at most one '.', and few enough digits to be exact, read in
// one pass. A float is its digits divided by an exact power of ten: one correctly rounded division,
// the value from_chars gives. False for anything else, which the general path reads.
bool readPlainDecimal(std::string_view digitsText, bool negative, NumberText& result) {
  static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digitsText.empty() || digitsText.size() > 16) return false;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = -1;  // counted from the '.'
  for (const char c : digitsText) {
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (fractionDigits >= 0) ++fractionDigits;
    } else if (c == '.' && fractionDigits < 0) {
      fractionDigits = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  if (fractionDigits < 0) {
    if (digitsText.size() > 1 && digitsText[0] == '0') return false;  // octal
    result.kind = NumberText::Kind::Integer;
    result.integer = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    result.number = static_cast<double>(result.integer);
    return true;
  }
  result.kind = NumberText::Kind::Float;
  result.number = static_cast<double>(mantissa) / powersOfTen[fractionDigits];
  if (negative) result.number = -result.number;
  return true;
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
  NumberText result;
  if (readPlainDecimal(text, negative, result)) return result;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return integer<16>(text.substr(2), negative);
  bool plainDigits = true;  // no '.' and no exponent
  for (const char c : text) plainDigits = plainDigits && c != '.' && c != 'e' && c != 'E';
  if (plainDigits) {
    if (text.size() > 1 && text[0] == '0') return integer<8>(text.substr(1), negative);
    return integer<10>(text, negative);
  }
  result.kind = NumberText::Kind::Float;
  if (!isFloatText(text)) return bad("not a number");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.number);
  if (error == std::errc::result_out_of_range) return bad("beyond the range of a floating-point number");
  if (error != std::errc() || end != text.data() + text.size()) return bad("not a number");
  if (negative) result.number = -result.number;
  return result;
}

}  // namespace veldrun::udmf
