// Finding and reading a WAD's companion files.
#include "probe/Companions.h"

#include "archive/MemberPath.h"
#include "common/AsciiCase.h"
#include "probe/FileRecord.h"
#include "probe/ModPass.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

// Looks beside a WAD for files of the same stem and reads them whole into memory. findCompanions
// tries the extensions in their fixed order and uses the ProbeFiles callbacks to find, check and
// open each candidate. An absent or irregular one is passed over silently, an oversized or
// unreadable one leaves a warning, and the search goes on.
bool hasCompanionExtension(std::string_view fileName) {
  // The length test keeps the dot's index from wrapping below zero: "deh" is refused, while
  // "a.deh" has its dot at 5 - 3 - 1 = 1.
  for (const std::string_view extension : companionExtensions)
    if (fileName.size() > extension.size() && fileName[fileName.size() - extension.size() - 1] == '.' &&
        equalsIgnoringAsciiCase(fileName.substr(fileName.size() - extension.size()), extension))
      return true;
  return false;
}

CompanionSearch findCompanions(const std::string& wadPath, const ProbeFiles& files) {
  CompanionSearch search;
  // The folder keeps its trailing separator, so adding a found name to it gives a whole path.
  const std::string folder = platform::folderPart(wadPath);
  const archive::MemberPath name = archive::splitMemberPath(std::string_view(wadPath).substr(folder.size()));
  if (!files.findInFolder || !equalsIgnoringAsciiCase(name.extension, "wad") || name.stem.empty()) return search;
  for (const std::string_view extension : companionExtensions) {
    const std::optional<std::string> found =
        files.findInFolder(folder.empty() ? "." : folder, std::string(name.stem) + "." + std::string(extension));
    if (!found) continue;
    CompanionFile companion{folder + *found, {}, extension != "txt"};
    const std::string shown = shownPath(companion.path);
    const platform::PathStatus status = files.status(companion.path);
    if (status.kind != platform::PathKind::File) continue;
    // Checked before the buffer is sized, so a huge file costs no memory; one exactly at the bound
    // is still read.
    if (status.size > titleLumpBound) {
      search.warnings.push_back("the companion file " + shown + " holds " + std::to_string(status.size) +
                                " bytes, more than the " + std::to_string(titleLumpBound) +
                                " read of it; it is not read");
      continue;
    }
    const std::unique_ptr<platform::ReadableFile> file = files.open(companion.path);
    companion.bytes.resize(static_cast<std::size_t>(status.size));
    // A short read, as when the file shrank after its status was taken, counts as unreadable, so
    // partial content is never kept.
    if (!file || file->readUpTo(0, companion.bytes.data(), companion.bytes.size()) != companion.bytes.size()) {
      search.warnings.push_back("the companion file " + shown + " cannot be read");
      continue;
    }
    search.found.push_back(std::move(companion));
  }
  return search;
}

}  // namespace veldrun::probe
