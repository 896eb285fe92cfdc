// The pieces every part of a record writes.
#include "probe/RecordMembers.h"

#include "probe/RecordText.h"

namespace veldrun::probe {

std::string shownPath(const std::string& path) { return quotedName(pathUtf8(path)); }

void writeString(RecordWriter& writer, std::string_view key, std::string_view value) {
  writer.key(key);
  writer.string(value);
}

void writeUnsigned(RecordWriter& writer, std::string_view key, std::uint64_t value) {
  writer.unsignedMember(key, value);
}

RecordError writeError(RecordWriter& writer, ErrorKind kind, std::string message) {
  writer.key("error");
  writer.beginObject();
  writeString(writer, "kind", errorKindName(kind));
  writeString(writer, "message", message);
  writer.endObject();
  return {kind, std::move(message)};
}

}  // namespace veldrun::probe
