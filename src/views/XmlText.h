// Text from a WAD or a path written into XML and HTML: escaped, and cleaned of what they cannot hold.
#pragma once

#include <ostream>
#include <string_view>

namespace veldrun::picture {

// Writes UTF-8 text as XML character data that is also safe inside a quoted attribute:
// & < > " ' as entities, control characters (C0, DEL, C1) left out, U+FFFE and U+FFFF left
// out, and each byte that is not part of well-formed UTF-8 as U+FFFD.
void writeXmlText(std::ostream& out, std::string_view utf8);

}  // namespace veldrun::picture
