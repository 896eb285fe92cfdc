// The TEXTMAP reader's entry point and its values.
#include "udmf/UdmfReader.h"

#include "udmf/TextmapParser.h"
#include "udmf/TextmapSource.h"

namespace veldrun::udmf {

bool Value::isTrue() const {
  if (kind != Kind::Keyword || text.size() != 4) return false;
  static constexpr char word[] = "true";
  for (std::size_t i = 0; i < 4; ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

void readTextmap(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size, Handler& handler) {
  TextmapSource source(file, offset, size);
  parseTextmap(source, handler);
}

}  // namespace veldrun::udmf
