// The pieces every part of a record writes.
#include "probe/RecordMembers.h"

#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

std::string shownPath(const std::string& path) { return quotedName(pathUtf8(path)); }

void writeString(RecordWriter& writer, std::string_view key, std::string_view value) {
  writer.key(key);
  writer.string(value);
}

// Tells the counts as an ordinary object, in the order of names. Only names bounds the loop, so
// values must be at least as long.
void RecordWriter::unsignedObject(std::span<const std::string_view> names, std::span<const std::uint64_t> values) {
  const ObjectScope object(*this);
  for (std::size_t i = 0; i < names.size(); ++i) writeUnsigned(*this, names[i], values[i]);
}

RecordError writeError(RecordWriter& writer, ErrorKind kind, std::string message) {
  {
    // Written under a key, so the caller must have an object open.
    const ObjectScope error(writer, "error");
    writeString(writer, "kind", errorKindName(kind));
    writeString(writer, "message", message);
  }
  // The message is moved only here, after writeString has read it.
  return {kind, std::move(message)};
}

}  // namespace veldrun::probe
