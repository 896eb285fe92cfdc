// Writing a compat member.
#include "probe/FileCompat.h"

#include "probe/RecordText.h"

namespace veldrun::probe {

void writeCompat(RecordWriter& writer, CompatLevel level, const std::vector<std::string>& evidence) {
  writer.key("compat");
  writer.beginObject();
  writer.key("level");
  writer.string(compatLevelName(level));
  writer.key("evidence");
  writer.beginArray();
  for (const std::string& text : evidence) writer.string(textUtf8(text));
  writer.endArray();
  writer.endObject();
}

}  // namespace veldrun::probe
