// The numbers of a TEXTMAP: decimal, octal (a leading 0) and hex (0x) integers, floats.
#pragma once

#include <cstdint>
#include <string_view>

namespace veldrun::udmf {

struct NumberText {
  enum class Kind { Integer, Float, Bad } kind = Kind::Bad;
  std::int64_t integer = 0;
  double number = 0;         // also set for an Integer
  std::string_view problem;  // for Bad: what is wrong, in a few words
};

// Reads a whole number token: an optional sign, then digits (a leading 0 makes them octal),
// 0x and hex digits, or a float (digits with a '.' and/or an exponent, such as 1.5, .5, 2., 1e3).
// An integer beyond the 64-bit range and a float beyond a double's (1e999, and 1e-400 too, which
// would round to zero) are Bad, not saturated: the reader reports them and drops the assignment.
NumberText parseNumber(std::string_view text);

}  // namespace veldrun::udmf
