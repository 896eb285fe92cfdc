// Walking the arguments, folders and patterns lazily.
#include "probe_app/InputWalk.h"

#include <algorithm>

#include "common/AsciiCase.h"

namespace veldrun::probe {

// Yields the inputs of a run one per call of next(), which keeps its position between calls in the
// current pattern's matches, the stack of open folders and the argument index. It drains them in
// that order, so one argument is used up before the following one is read. A folder is listed only
// when the walk reaches it.
bool hasProbedExtension(std::string_view name) {
  for (const std::string_view extension : {".wad", ".pk3", ".ipk3", ".pke", ".zip"})
    if (name.size() > extension.size() &&
        equalsIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension))
      return true;
  return false;
}

bool isPattern(std::string_view path) {
  const std::string_view lastComponent = std::string_view(path).substr(platform::folderPart(path).size());
  return lastComponent.find_first_of("*?") != std::string_view::npos;
}

InputWalk::InputWalk(std::vector<std::string> arguments, bool recursive)
    : arguments_(std::move(arguments)), recursive_(recursive) {}

std::optional<InputItem> InputWalk::enterFolder(const std::string& path) {
  std::string reason;
  std::optional<std::vector<platform::FolderEntry>> entries = platform::listFolder(path, &reason);
  // Nothing is pushed here, so after this item the walk goes on with the parent folder's next
  // entry.
  if (!entries) return InputItem{InputItem::Kind::UnreadableFolder, path, std::move(reason)};
  std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  folders_.push_back({path, std::move(*entries), 0});
  return std::nullopt;
}

std::optional<InputItem> InputWalk::nextInFolders() {
  while (!folders_.empty()) {
    OpenFolder& folder = folders_.back();
    if (folder.next == folder.entries.size()) {
      folders_.pop_back();
      continue;
    }
    // The position moves on before a subfolder is entered, so the walk resumes after it once it is
    // popped.
    const platform::FolderEntry& entry = folder.entries[folder.next++];
    const std::string path = platform::joinPath(folder.path, entry.name);
    // A link that leads nowhere gets its record too, rather than vanishing from the run.
    const bool probed = entry.kind == platform::PathKind::File || entry.kind == platform::PathKind::Missing;
    if (probed && hasProbedExtension(entry.name)) {
      walkFoundFile_ = true;
      return InputItem{InputItem::Kind::File, path};
    }
    // enterFolder may reallocate folders_, which leaves folder and entry dangling; neither may be
    // used after it. The loop takes back() afresh, now the subfolder, hence depth first.
    if (entry.kind == platform::PathKind::Folder && recursive_)
      if (auto unreadable = enterFolder(path)) return unreadable;
  }
  if (!walkedArgument_.empty() && !walkFoundFile_) {
    InputItem note{InputItem::Kind::Note, walkedArgument_};
    // Cleared so that the next call, finding the stack still empty, does not give the note again.
    walkedArgument_.clear();
    return note;
  }
  walkedArgument_.clear();
  return std::nullopt;
}

std::optional<InputItem> InputWalk::next() {
  for (;;) {
    if (nextMatch_ < matches_.size()) return InputItem{InputItem::Kind::File, matchFolder_ + matches_[nextMatch_++]};
    if (auto item = nextInFolders()) return item;
    if (nextArgument_ == arguments_.size()) return std::nullopt;
    const std::string& argument = arguments_[nextArgument_++];
    if (isPattern(argument)) {
      matches_ = search_.findMatchingFiles(argument);
      matchFolder_ = platform::folderPart(argument);
      nextMatch_ = 0;
      if (matches_.empty()) return InputItem{InputItem::Kind::NoMatch, argument};
      continue;
    }
    if (platform::pathStatus(argument).kind != platform::PathKind::Folder)
      return InputItem{InputItem::Kind::File, argument};
    walkedArgument_ = argument;
    walkFoundFile_ = false;
    if (auto unreadable = enterFolder(argument)) {
      // The unreadable folder has its own item; without this a note would follow it.
      walkedArgument_.clear();
      return unreadable;
    }
  }
}

}  // namespace veldrun::probe
