// The TEXTMAP reader's entry point and its values.
#include "udmf/UdmfReader.h"

#include "common/AsciiCase.h"
#include "udmf/TextmapParser.h"
#include "udmf/TextmapSource.h"

namespace veldrun::udmf {

bool Value::isTrue() const { return kind == Kind::Keyword && equalsIgnoringAsciiCase(text, "true"); }

void readTextmap(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size, Handler& handler) {
  TextmapSource source(file, offset, size);
  parseTextmap(source, handler);
}

}  // namespace veldrun::udmf
