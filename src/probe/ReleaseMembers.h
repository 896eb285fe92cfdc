// What a release brings beside its WAD or archive: the companion files read with it, and the
// text file in the /idgames template, as record members, with the warnings where what the
// text says disagrees with the file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mods/Readme.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

struct ReleaseText {
  std::string source;  // the file or member it was read from, as the record shows it
  mods::Readme readme;
};

// companions: an array of the names as given.
void writeCompanions(RecordWriter& writer, std::span<const std::string> companions);
// readme: the text's fields, or null.
void writeReadme(RecordWriter& writer, const std::optional<ReleaseText>& text);

// The text's Game against the IWAD guess, its Map # against the file's levels.
std::vector<std::string> releaseTextWarnings(const ReleaseText& text, const std::optional<std::string>& iwadGuess,
                                             std::span<const std::string> levelNames);

}  // namespace veldrun::probe
