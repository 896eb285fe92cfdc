// Text from a WAD or a path written into XML and HTML: escaped, and cleaned of what they cannot hold.
#include "views/XmlText.h"

#include "common/ControlCharacters.h"
#include "common/Utf8.h"

namespace veldrun::picture {

void writeXmlText(std::ostream& out, std::string_view utf8) {
  // A byte that starts no well-formed sequence is written as U+FFFD.
  forEachUtf8Character(utf8, [&](std::string_view bytes, char32_t codePoint) {
    if (isControlCharacter(codePoint) || codePoint == 0xFFFE || codePoint == 0xFFFF) return;
    switch (codePoint) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      case '"': out << "&quot;"; break;
      case '\'': out << "&#39;"; break;
      default: out << bytes;
    }
  });
}

}  // namespace veldrun::picture
