// Which map-ending line specials the compiled ACS of a BEHAVIOR lump calls.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::maps {

struct BehaviorCalls {
  std::set<std::int64_t> exitSpecials;  // of 74, 75, 243, 244
  std::vector<std::string> libraries;   // the lumps its LOAD chunk names, in order
};

// The lump in the Hexen format ("ACS\0"), or ZDoom's enhanced ones ("ACSE", and "ACSe" with
// one-byte p-codes). The code between the header and the script directory is searched for
// the line-special p-codes with one to five arguments taken from the stack (an operand for
// the special) and their direct forms (the special and its arguments as operands), each
// calling one of the exit specials. The search walks the code in the format's p-code size,
// so it finds every such call and may, rarely, take operands that look like one for a call.
BehaviorCalls scanBehavior(std::string_view lump);

}  // namespace veldrun::maps
