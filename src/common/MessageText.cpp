// The one rule for names and text in messages.
#include "common/MessageText.h"

namespace veldrun {

std::string quotedName(std::string_view name) { return "'" + withoutControls(name) + "'"; }

}  // namespace veldrun
