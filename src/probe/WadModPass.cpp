// Reading a WAD's names and text lumps for the whole-mod facts.
#include "probe/WadModPass.h"

#include "common/AsciiCase.h"
#include "common/PackedName.h"
#include "probe/RecordText.h"
#include "survey/DirectoryWalk.h"

namespace veldrun::probe {

namespace {

class ModLumps final : public SurveyReports {
 public:
  ModLumps(WadFile& wad, std::uint64_t fileSize, ModPass& pass) : wad_(wad), fileSize_(fileSize), pass_(pass) {}

  void listedEntry(const WadFile&, const ListedEntry& listed) override {
    const DirectoryEntry& entry = listed.entry;
    const std::uint64_t packed = packedLumpName(entry.name);
    if (ModPass::isOrdinaryLump(packed)) {
      pass_.addOrdinaryLump();
      if (inAcsLibraries_) pass_.addAcsLibrary(std::string_view(entry.name, packedNameLength(packed)), entry);
      return;
    }
    const std::string_view name(entry.name, packedNameLength(packed));
    if (equalsIgnoringAsciiCase(name, "A_START")) inAcsLibraries_ = true;
    if (equalsIgnoringAsciiCase(name, "A_END")) inAcsLibraries_ = false;
    if (!ModPass::wantsText(name)) {
      pass_.addLump(listed.index, name, std::nullopt);
      return;
    }
    const std::string shown = lumpNameUtf8(name);
    if (entry.size > titleLumpBound) {
      pass_.addWarning("the " + shown + " lump (entry " + std::to_string(listed.index) + ") holds " +
                       std::to_string(entry.size) + " bytes, more than the " + std::to_string(titleLumpBound) +
                       " read of such a lump; it is not read");
      pass_.addLump(listed.index, name, std::nullopt);
      return;
    }
    std::string text(entry.size, '\0');
    if (entry.filePos > fileSize_ || entry.size > fileSize_ - entry.filePos ||
        !wad_.stream->readExact(entry.filePos, text.data(), text.size())) {
      if (!unread_)
        unread_ = UnreadLump{shown, listed.index, entry.filePos > fileSize_ || entry.size > fileSize_ - entry.filePos};
      pass_.addLump(listed.index, name, std::nullopt);
      return;
    }
    pass_.addLump(listed.index, name, std::string_view(text));
  }
  void countedLevel(const WadFile&, const CountedLevel&) override {}
  void finishedFile(const WadFile&) override {}

  std::optional<UnreadLump> unread_;

 private:
  WadFile& wad_;
  std::uint64_t fileSize_;
  bool inAcsLibraries_ = false;  // between A_START and A_END
  ModPass& pass_;
};

// The text of the directory's last lump of this name (any letter case), within the bound.
std::optional<std::string> lumpNamed(WadFile& wad, std::uint64_t fileSize, std::string_view name) {
  if (name.empty() || name.size() > lumpNameSize) return std::nullopt;
  for (std::uint64_t i = wad.lumpCount; i > 0; --i) {
    DirectoryEntry entry{};
    if (!readDirectoryEntry(wad, i - 1, entry)) continue;
    if (!equalsIgnoringAsciiCase(std::string_view(entry.name, packedNameLength(packedLumpName(entry.name))), name))
      continue;
    if (entry.size > titleLumpBound || entry.filePos > fileSize || entry.size > fileSize - entry.filePos)
      return std::nullopt;
    std::string text(entry.size, '\0');
    if (!wad.stream->readExact(entry.filePos, text.data(), text.size())) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<UnreadLump> gatherWadModFacts(WadFile& wad, std::uint64_t fileSize, ModPass& pass) {
  pass.setIncludeReader([&](std::string_view name) { return lumpNamed(wad, fileSize, name); });
  ModLumps lumps(wad, fileSize, pass);
  LevelState level;
  walkDirectory(wad, Options{.listDirectory = true}, level, lumps);
  return lumps.unread_;
}

mods::IncludeReader wadIncludeReader(WadFile& wad, std::uint64_t fileSize) {
  return [&wad, fileSize](std::string_view name) -> std::optional<std::string> {
    std::optional<DirectoryEntry> last;
    for (std::uint64_t i = 0; i < wad.lumpCount; ++i) {
      DirectoryEntry entry{};
      if (!readDirectoryEntry(wad, i, entry)) break;
      const std::uint64_t packed = packedLumpName(entry.name);
      if (equalsIgnoringAsciiCase(std::string_view(entry.name, packedNameLength(packed)), name)) last = entry;
    }
    if (!last || last->size > titleLumpBound || last->filePos > fileSize || last->size > fileSize - last->filePos)
      return std::nullopt;
    std::string text(last->size, '\0');
    if (!wad.stream->readExact(last->filePos, text.data(), text.size())) return std::nullopt;
    return text;
  };
}

}  // namespace veldrun::probe
