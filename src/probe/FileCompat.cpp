// Gathering a file's compat from its maps and its own lumps.
#include "probe/FileCompat.h"

#include <algorithm>

#include "probe/RecordText.h"

namespace veldrun::probe {

void FileCompat::addMap(const maps::Compat& map) {
  level_ = std::max(level_, map.level);
  evidence_.insert(evidence_.end(), map.evidence.begin(), map.evidence.end());
}

void FileCompat::add(CompatLevel level, std::string evidence) {
  level_ = std::max(level_, level);
  evidence_.push_back(std::move(evidence));
}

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
