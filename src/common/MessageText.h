// The one rule for a name (a path, a member of an archive, a map) or a piece of a file's text
// in a message: every control character shows as "?", NUL included, so that no message holds
// a byte a terminal acts on and no name is cut at a NUL; and a name stands between single
// quotes, so that where it begins and ends is seen.
#pragma once

#include <string>
#include <string_view>

namespace veldrun {

// The text with each control character, C0 (NUL too), DEL and C1 (as UTF-8, U+0080 to
// U+009F), as "?". Other bytes stay as they are: the text may be UTF-8 or bytes still to be
// read as UTF-8.
std::string withoutControls(std::string_view text);

// The name between single quotes, without controls.
std::string quotedName(std::string_view name);

}  // namespace veldrun
