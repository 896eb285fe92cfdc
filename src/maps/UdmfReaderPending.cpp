// Stands in for the UDMF reader in a build that has none yet: every TEXTMAP is reported unread.
#include "udmf/UdmfReader.h"

namespace veldrun::udmf {

bool Value::isTrue() const {
  if (kind != Kind::Keyword || text.size() != 4) return false;
  const char* word = "true";
  for (std::size_t i = 0; i < 4; ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

void readTextmap(platform::ReadableFile&, std::uint64_t, std::uint64_t, Handler& handler) {
  handler.syntaxError("TEXTMAP not read: this build has no UDMF reader");
}

}  // namespace veldrun::udmf
