// Reading a WAD's names and text lumps for the whole-mod facts.
#include "probe/WadModPass.h"

#include "common/AsciiCase.h"
#include "common/PackedName.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

// The text of the directory's last lump of this name (any letter case), within the bound;
// the search ends where the directory is cut short.
std::optional<std::string> lastLumpNamed(WadFile& wad, std::uint64_t fileSize, std::string_view name) {
  // The whole directory is walked and each match replaces the one before, so of two lumps with one
  // name the later is read.
  std::optional<DirectoryEntry> last;
  for (const auto& [index, entry] : DirectoryEntries(wad))
    if (equalsIgnoringAsciiCase(std::string_view(entry.name, packedNameLength(packedLumpName(entry.name))), name))
      last = entry;
  // The position is compared before the subtraction, which would otherwise wrap below zero for a
  // lump that starts past the end.
  if (!last || last->size > titleLumpBound || last->filePos > fileSize || last->size > fileSize - last->filePos)
    return std::nullopt;
  std::string text(last->size, '\0');
  if (!wad.stream->readExact(last->filePos, text.data(), text.size())) return std::nullopt;
  return text;
}

}  // namespace

WadModLumps::WadModLumps(WadFile& wad, std::uint64_t fileSize, ModPass& pass)
    : wad_(wad), fileSize_(fileSize), pass_(pass) {
  // The reader holds the WAD by reference, so the WAD must stay open as long as the pass may
  // resolve an include. A name too long for a lump is refused without walking the directory.
  pass.setIncludeReader([&wad, fileSize](std::string_view name) -> std::optional<std::string> {
    if (name.empty() || name.size() > lumpNameSize) return std::nullopt;
    return lastLumpNamed(wad, fileSize, name);
  });
}

void WadModLumps::add(const IndexedEntry& listed) {
  const DirectoryEntry& entry = listed.entry;
  const std::uint64_t packed = packedLumpName(entry.name);
  // Ordinary lumps leave early: they are counted, and between the ACS markers also given as
  // libraries, but none of their bytes is read here.
  if (ModPass::isOrdinaryLump(packed)) {
    pass_.addOrdinaryLump();
    if (inAcsLibraries_) pass_.addAcsLibrary(std::string_view(entry.name, packedNameLength(packed)), entry);
    return;
  }
  const std::string_view name(entry.name, packedNameLength(packed));
  // The flag carries over from call to call, which is why entries must come in directory order.
  // The markers themselves still go on to addLump below.
  if (equalsIgnoringAsciiCase(name, "A_START")) inAcsLibraries_ = true;
  if (equalsIgnoringAsciiCase(name, "A_END")) inAcsLibraries_ = false;
  if (!ModPass::wantsText(name)) {
    pass_.addLump(listed.index, name, std::nullopt);
    return;
  }
  const std::string shown = lumpNameUtf8(name);
  // The size is tested before the buffer is allocated. The name still reaches the pass, without
  // text.
  if (entry.size > titleLumpBound) {
    pass_.addWarning("the " + shown + " lump (entry " + std::to_string(listed.index) + ") holds " +
                     std::to_string(entry.size) + " bytes, more than the " + std::to_string(titleLumpBound) +
                     " read of such a lump; it is not read");
    pass_.addLump(listed.index, name, std::nullopt);
    return;
  }
  std::string text(entry.size, '\0');
  const bool outOfRange = entry.filePos > fileSize_ || entry.size > fileSize_ - entry.filePos;
  if (outOfRange || !wad_.stream->readExact(entry.filePos, text.data(), text.size())) {
    // Only the first failure is kept; later ones still hand their names to the pass.
    if (!unread_) unread_ = UnreadLump{shown, listed.index, outOfRange};
    pass_.addLump(listed.index, name, std::nullopt);
    return;
  }
  // The view is into a local string, so it is good only during this call.
  pass_.addLump(listed.index, name, std::string_view(text));
}

// The returned reader keeps a reference to the WAD, which must outlive it.
mods::IncludeReader wadIncludeReader(WadFile& wad, std::uint64_t fileSize) {
  return [&wad, fileSize](std::string_view name) { return lastLumpNamed(wad, fileSize, name); };
}

}  // namespace veldrun::probe
