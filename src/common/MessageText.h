// The one rule for a name (a path, a member of an archive, a map) or a piece of a file's text
// in a message: every control character shows as "?", NUL included, so that no message holds
// a byte a terminal acts on and no name is cut at a NUL (withoutControls); and a name stands
// between single quotes, so that where it begins and ends is seen.
#pragma once

#include <string>
#include <string_view>

#include "common/ControlCharacters.h"

namespace veldrun {

// The name between single quotes, without controls.
std::string quotedName(std::string_view name);

}  // namespace veldrun
