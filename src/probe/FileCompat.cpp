// Writing a compat member.
#include "probe/FileCompat.h"

#include <utility>

#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

void writeFileCompat(RecordWriter& writer, const FileCompat& compat) {
  const ObjectScope object(writer, "compat");
  writer.key("level");
  writer.string(compatLevelName(compat.level));
  // The pairs hold pointers, so neither vector is copied. An empty one still gets its key, with an
  // empty array.
  for (const auto& [key, texts] : {std::pair{"evidence", &compat.evidence}, std::pair{"extras", &compat.extras}}) {
    const ArrayScope list(writer, key);
    for (const std::string& text : *texts) writer.string(textUtf8(text));
  }
  writer.key("declared");
  if (compat.declared)
    writer.string(compatLevelName(*compat.declared));
  else
    writer.null();
  writer.key("complevel");
  // This tests presence, not value: a complevel of 0 is written as 0, and only an absent one
  // becomes null, its key kept as for declared.
  if (compat.complevel)
    writer.signedInteger(*compat.complevel);
  else
    writer.null();
}

}  // namespace veldrun::probe
