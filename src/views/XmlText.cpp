// Text from a WAD or a path written into XML and HTML: escaped, and cleaned of what they cannot hold.
#include "views/XmlText.h"

#include "common/Cp437.h"

namespace veldrun::picture {

void writeXmlText(std::ostream& out, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    const std::size_t length = decodeUtf8(utf8, at, codePoint);
    if (length == 0) {
      out << "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no well-formed sequence
      ++at;
      continue;
    }
    const std::string_view bytes = utf8.substr(at, length);
    at += length;
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    if (control || codePoint == 0xFFFE || codePoint == 0xFFFF) continue;
    switch (codePoint) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      case '"': out << "&quot;"; break;
      case '\'': out << "&#39;"; break;
      default: out << bytes;
    }
  }
}

}  // namespace veldrun::picture
