// Reads the IWAD key of a ZDoom-style GAMEINFO lump.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

struct GameinfoFindings {
  std::optional<std::string> iwad;    // `IWAD = "file"` as written; the last one wins
  std::vector<std::string> warnings;  // "line N: ..."
};

// Lines of `KEY = value[, value...]`, keys without regard to case, // and /* */ comments.
GameinfoFindings readGameinfo(std::string_view text);

}  // namespace veldrun::mods
