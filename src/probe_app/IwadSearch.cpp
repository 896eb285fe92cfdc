// Searching the IWAD folders.
#include "probe_app/IwadSearch.h"

#include <string_view>

#include "platform/Platform.h"

namespace veldrun::probe {

namespace {

#ifdef _WIN32
// Builds the list of folders to search from two variables' values and fixed paths, then tries a
// game's file names in each folder until one matches.
constexpr char pathSeparator = ';';
#else
constexpr char pathSeparator = ':';
#endif

}  // namespace

std::vector<std::string> iwadSearchFolders(const char* doomwaddir, const char* doomwadpath) {
  std::vector<std::string> folders;
  if (doomwaddir && *doomwaddir) folders.emplace_back(doomwaddir);
  if (doomwadpath) {
    std::string_view rest(doomwadpath);
    while (!rest.empty()) {
      const std::size_t end = rest.find(pathSeparator);
      const std::string_view folder = rest.substr(0, end);
      if (!folder.empty()) folders.emplace_back(folder);
      // Without a separator left, end is npos and end + 1 would wrap to 0, giving the same text
      // again without end. "a::b" yields "a" and "b".
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  for (const char* folder : {".", "/usr/share/games/doom", "/usr/share/doom", "/usr/local/share/games/doom"})
    folders.emplace_back(folder);
  return folders;
}

const std::vector<std::string>& iwadNames(mods::Game game) {
  static const std::vector<std::string> doom = {"doom.wad", "doomu.wad", "doom1.wad", "freedoom1.wad"};
  static const std::vector<std::string> doom2 = {"doom2.wad", "freedoom2.wad"};
  return game == mods::Game::Doom ? doom : doom2;
}

// Folder order outranks name order: freedoom1.wad in the first folder is found before doom.wad in
// the second.
std::optional<std::string> findIwad(mods::Game game, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // A slash is added only where none ends the folder, so "/wads" and "/wads/" both give
    // "/wads/doom2.wad".
    const std::string prefix = folder.ends_with('/') || folder.ends_with('\\') ? folder : folder + "/";
    for (const std::string& name : iwadNames(game)) {
      // The search is without regard to letter case; the name is as the folder holds it.
      const std::vector<std::string> found = platform::findMatchingFiles(prefix + name);
      if (!found.empty()) return prefix + found.front();
    }
  }
  return std::nullopt;
}

}  // namespace veldrun::probe
