// The companions and readme members.
#include "probe/ReleaseMembers.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

// The scope ends the array when it is destroyed, so the loop has to run within its lifetime. An
// empty span leaves the member as an array without elements.
void writeCompanions(RecordWriter& writer, std::span<const std::string> companions) {
  const ArrayScope list(writer, "companions");
  for (const std::string& companion : companions) writer.string(companion);
}

// The key is written before the text is tested, so the record has a readme member either way. A
// field the text lacks is written as null under its own key, not left out.
void writeReadme(RecordWriter& writer, const std::optional<ReleaseText>& text) {
  writer.key("readme");
  if (!text) {
    writer.null();
    return;
  }
  const ObjectScope readme(writer);
  writer.key("source");
  writer.string(text->source);
  // One index picks both the key and the value, so readmeFieldKeys and the fields array must keep
  // the same order and length.
  for (std::size_t i = 0; i < mods::readmeFieldCount; ++i) {
    writer.key(mods::readmeFieldKeys[i]);
    if (const auto& value = text->readme.fields[i])
      writer.string(*value);
    else
      writer.null();
  }
}

std::vector<std::string> releaseTextWarnings(const ReleaseText& text, const std::optional<std::string>& iwadGuess,
                                             std::span<const std::string> levelNames) {
  std::vector<std::string> warnings;
  const std::string quoted = "the text file '" + withoutControls(text.source) + "'";
  if (const auto& game = text.readme[mods::ReadmeField::Game]) {
    const std::optional<std::string> named = mods::readmeGame(*game);
    // Both sides must be known: a Game line that readmeGame cannot place, or a file without an
    // IWAD guess, gives no warning.
    if (named && iwadGuess && *named != *iwadGuess)
      warnings.push_back(quoted + " says its game is '" + withoutControls(*game) +
                         "', but the file's maps and lumps say " + *iwadGuess);
  }
  if (const auto& maps = text.readme[mods::ReadmeField::Maps]) {
    std::vector<std::string> missing;
    for (const std::string& name : mods::readmeMapNames(*maps)) {
      // Whole names are compared without regard to case, so "map01" in the text is met by a level
      // MAP01.
      const bool held = std::any_of(levelNames.begin(), levelNames.end(),
                                    [&](const std::string& level) { return equalsIgnoringAsciiCase(level, name); });
      if (!held) missing.push_back(name);
    }
    if (!missing.empty()) {
      std::string list;
      // At most eight names are listed. With 11 missing, the warning shows eight and ends the list
      // with " and 3 more".
      const std::size_t shown = std::min<std::size_t>(missing.size(), 8);
      for (std::size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + missing[i];
      if (missing.size() > shown) list += " and " + std::to_string(missing.size() - shown) + " more";
      warnings.push_back(quoted + " names map" + (missing.size() > 1 ? "s " : " ") + list +
                         " in its Map # line, which the file does not hold");
    }
  }
  return warnings;
}

}  // namespace veldrun::probe
