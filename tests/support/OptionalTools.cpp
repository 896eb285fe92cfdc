// Finding the optional tools of the tests.
#include "support/OptionalTools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace veldrun::test {

// Looks for a program folder by folder and accepts the first candidate that is a regular file and,
// outside Windows, executable by this process.
bool toolMissing(const std::string& path) {
  if (path.empty() || std::string_view(path).ends_with("-NOTFOUND")) return true;
#ifdef _WIN32
  return !std::filesystem::is_regular_file(path);
#else
  return !std::filesystem::is_regular_file(path) || ::access(path.c_str(), X_OK) != 0;
#endif
}

std::string findTool(const std::string& name) {
  std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
  folders += ":/usr/games";
  std::size_t start = 0;
  while (start <= folders.size()) {
    // Without a further colon the folder runs to the end of the string; start then becomes size +
    // 1, which ends the loop.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    // An empty PATH entry means the current folder, as in a shell.
    const std::string candidate = (std::filesystem::path(folder.empty() ? "." : folder) / name).string();
    if (!toolMissing(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace veldrun::test
