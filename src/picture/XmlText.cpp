// Text from a WAD or a path written into XML and HTML: escaped, and cleaned of what they cannot hold.
#include "picture/XmlText.h"

#include "common/Utf8.h"

namespace veldrun::picture {

void writeXmlText(std::ostream& out, std::string_view utf8) {
  // A byte that starts no well-formed sequence is written as U+FFFD.
  forEachUtf8Character(utf8, [&](std::string_view bytes, char32_t codePoint) {
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    if (control || codePoint == 0xFFFE || codePoint == 0xFFFF) return;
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
