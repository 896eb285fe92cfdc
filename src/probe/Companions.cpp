// Finding and reading a WAD's companion files.
#include "probe/Companions.h"

#include <algorithm>

#include "archive/MemberPath.h"
#include "common/AsciiCase.h"
#include "probe/FileRecord.h"
#include "probe/ModPass.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

CompanionSearch findCompanions(const std::string& wadPath, const ProbeFiles& files) {
  CompanionSearch search;
  const std::string folder = platform::folderPart(wadPath);
  const archive::MemberPath name = archive::splitMemberPath(std::string_view(wadPath).substr(folder.size()));
  if (!files.listFolder || !equalsIgnoringAsciiCase(name.extension, "wad") || name.stem.empty()) return search;
  const std::optional<std::vector<std::string>> listed = files.listFolder(folder.empty() ? "." : folder);
  if (!listed) return search;
  for (const std::string_view extension : {"deh", "bex", "txt"}) {
    const std::string wanted = std::string(name.stem) + "." + std::string(extension);
    const auto found = std::find_if(listed->begin(), listed->end(),
                                    [&](const std::string& entry) { return equalsIgnoringAsciiCase(entry, wanted); });
    if (found == listed->end()) continue;
    CompanionFile companion{folder + *found, {}, extension != "txt"};
    const std::string shown = shownPath(companion.path);
    const platform::PathStatus status = files.status(companion.path);
    if (status.kind != platform::PathKind::File) continue;
    if (status.size > titleLumpBound) {
      search.warnings.push_back("the companion file " + shown + " holds " + std::to_string(status.size) +
                                " bytes, more than the " + std::to_string(titleLumpBound) +
                                " read of it; it is not read");
      continue;
    }
    const std::unique_ptr<platform::ReadableFile> file = files.open(companion.path);
    companion.bytes.resize(static_cast<std::size_t>(status.size));
    if (!file || file->readUpTo(0, companion.bytes.data(), companion.bytes.size()) != companion.bytes.size()) {
      search.warnings.push_back("the companion file " + shown + " cannot be read");
      continue;
    }
    search.found.push_back(std::move(companion));
  }
  return search;
}

}  // namespace veldrun::probe
