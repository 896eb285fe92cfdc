// The marks that both summaries print for a clear and a set flag.
#pragma once

#include "common/Cp437.h"

namespace veldrun {

// "-" for clear (index 0) and the check mark for set (index 1).
inline constexpr auto flagMarks = cp437<"-√">;

// The mark of a flag: only a truth value can index the two marks.
constexpr char flagMark(bool set) { return flagMarks[set ? 1 : 0]; }

}  // namespace veldrun
