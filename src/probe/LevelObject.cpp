// Writing a map's level object, member by member from the table of its members.
#include "probe/LevelObject.h"

#include "probe/LevelMembers.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

std::string readFailureWarning(const maps::ReadFailure& failure) {
  return "the " + lumpNameUtf8(failure.lumpName) +
         " lump runs past the end of the file: the map's facts are those read before it";
}

// The view holds only references to the map, its facts and the context, so they must outlive
// whatever the writer does with it. RecordWriter::level below turns it into an object through
// writeLevelMembers.
void writeLevelObject(RecordWriter& writer, const maps::FoundMap& map, const maps::MapFacts& facts,
                      const LevelContext& context) {
  writer.level(LevelView{map, facts, context});
}

void writeLevelMembers(RecordWriter& writer, const LevelView& level) {
  const ObjectScope object(writer);
  for (const LevelMember& member : levelMembers()) {
    // Tested before the key is written, so that a member the level lacks leaves no key without a
    // value.
    if (member.present && !member.present(level)) continue;
    writer.key(member.name);
    member.write(writer, level);
  }
}

void RecordWriter::level(const LevelView& level) { writeLevelMembers(*this, level); }

}  // namespace veldrun::probe
