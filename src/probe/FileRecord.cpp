// Assembling a file's record: the header's members, then the maps as the levels pass finds
// them, the directory on request, the file's marks and compat, and the error that ended the reading.
#include "probe/FileRecord.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <span>

#include "common/AsciiCase.h"
#include "maps/LumpRecords.h"
#include "platform/MemoryView.h"
#include "probe/Companions.h"
#include "probe/FileHashes.h"
#include "probe/IwadCatalogue.h"
#include "probe/LevelPass.h"
#include "probe/ModPass.h"
#include "probe/Pk3Record.h"
#include "probe/RecordMembers.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"
#include "probe/WadModPass.h"
#include "probe/WadWalk.h"
#include "wad/DirectoryEntries.h"
#include "wad/LumpCatalogues.h"
#include "wad/NameCatalogue.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

namespace {

std::string shownLevel(const maps::FoundMap& map) {
  return map.header ? "of " + withoutControls(lumpNameUtf8(map.name)) : "without a map header";
}

// ": reason" to end a message, where the system gave one.
std::string reasonText(const std::string& reason) { return reason.empty() ? std::string() : ": " + reason; }

// Whether every one of the directory's entries lies inside a file of this size.
bool directoryFits(const WadFile& wad, std::uint64_t fileSize) {
  const std::uint64_t directorySize = std::uint64_t{wad.lumpCount} * directoryEntrySize;
  return wad.directoryOffset <= fileSize && directorySize <= fileSize - wad.directoryOffset;
}

// With --lumps: one object per entry, the directory read a second time as the levels are out.
void writeLumps(RecordWriter& writer, WadFile& wad) {
  const ArrayScope lumps(writer, "lumps");
  for (const auto& [index, entry] : DirectoryEntries(wad)) {
    const ObjectScope lump(writer);
    writeString(writer, "name", lumpNameUtf8(entry.name));
    writeUnsigned(writer, "offset", entry.filePos);
    writeUnsigned(writer, "size", entry.size);
  }
}

void writeContains(RecordWriter& writer, const WadFile& wad) {
  static constexpr const char* marks[] = {"doom", "doom2", "levels", "graphics", "music", "sound", "demos"};
  const ObjectScope contains(writer, "contains");
  for (std::size_t bit = 0; bit < std::size(marks); ++bit) {
    writer.key(marks[bit]);
    writer.boolean(((wad.contentFlags >> bit) & 1u) != 0);
  }
}

void writeLevelGrid(RecordWriter& writer, const WadFile& wad) {
  const ArrayScope grid(writer, "level_grid");
  for (std::size_t i = 0; i < wad.episodeLevelSeen.size(); ++i)
    if (wad.episodeLevelSeen[i]) writer.string(episodeLevelNames.names[i]);
  for (std::size_t i = 0; i < wad.mapLevelSeen.size(); ++i)
    if (wad.mapLevelSeen[i]) writer.string(mapLevelNames.names[i]);
}

// The error of a levels pass that ended early, from what it read and the file's size.
RecordError passError(const std::string& path, const WadFile& wad, const LevelsRead& read, std::uint64_t fileSize,
                      const std::string& reason) {
  if (read.directoryCutShort) {
    if (directoryFits(wad, fileSize))
      return {ErrorKind::Unreadable, "reading the directory of " + shownPath(path) + " failed" + reasonText(reason)};
    return {ErrorKind::DirectoryOutOfRange,
            "the directory of " + shownPath(path) + " (" + std::to_string(wad.lumpCount) + " entries at offset " +
                std::to_string(wad.directoryOffset) + ") runs past the end of the file"};
  }
  const FailedMap& failed = *read.failed;
  const std::string lump = "the " + lumpNameUtf8(failed.lump.entry.name) + " lump " + shownLevel(failed.map);
  if (lumpFits(failed.lump.entry, fileSize))
    return {ErrorKind::Unreadable, "reading " + lump + " in " + shownPath(path) + " failed" + reasonText(reason)};
  return {ErrorKind::LumpOutOfRange, lump + " in " + shownPath(path) + " runs past the end of the file"};
}

RecordError unreadLumpError(const std::string& path, const UnreadLump& lump, const std::string& reason) {
  const std::string which =
      "the " + lump.name + " lump (entry " + std::to_string(lump.index) + ") in " + shownPath(path);
  if (lump.outOfRange) return {ErrorKind::LumpOutOfRange, which + " runs past the end of the file"};
  return {ErrorKind::Unreadable, "reading " + which + " failed" + reasonText(reason)};
}

// A companion patch is read after the WAD's own lumps, as -deh loads it: the WAD's last
// DEHACKED. A companion text is the release's text file.
void addCompanions(const std::string& path, const WadFile& wad, const ProbeFiles& files, ModPass& pass) {
  CompanionSearch search = findCompanions(path, files);
  for (std::string& warning : search.warnings) pass.addWarning(std::move(warning));
  std::uint64_t index = wad.lumpCount;
  for (const CompanionFile& companion : search.found) {
    pass.addCompanion(pathUtf8(companion.path));
    if (companion.patch)
      pass.addLump(index++, "DEHACKED", std::string_view(companion.bytes));
    else
      pass.offerReleaseText(pathUtf8(companion.path), companion.bytes);
  }
}

// With --iwad: the file's resources, read from its directory, and the IWAD they are checked against.
struct FileResources {
  std::optional<WadResources> own;
  const WadResources* ownResources = nullptr;  // own, or the IWAD's when the file is the IWAD
  const IwadCatalogue::Iwad* iwad = nullptr;
  std::optional<ResourceCheck> check;
};

// Fills the resources in place: the check points into them.
void prepareResources(FileResources& resources, IwadCatalogue& iwads, const std::string& path, WadFile& wad,
                      platform::ReadableFile& file, ModPass& pass) {
  // The IWAD of --iwad PATH probed itself: its resources are read already.
  if (!iwads.searches())
    if (const IwadCatalogue::Iwad* fixed = iwads.iwadFor(std::nullopt); fixed->resources && fixed->path == path)
      resources.ownResources = &*fixed->resources;
  if (!resources.ownResources) {
    resources.own = readWadResources(wad, file);
    if (!resources.own) return;  // the levels pass tells what cannot be read
    resources.ownResources = &*resources.own;
  }
  const std::optional<mods::Game> guess = pass.iwadGuess(resources.ownResources->mapNames);
  resources.iwad = iwads.iwadFor(guess);
  if (!resources.iwad) {
    pass.addWarning(guess ? "--iwad auto found no IWAD for " + std::string(mods::gameName(*guess)) +
                                ": the textures and flats are not checked"
                          : "--iwad auto: the file's game is not known, so its textures and flats are not checked");
  } else if (!resources.iwad->resources) {
    pass.addWarning("the IWAD " + shownPath(resources.iwad->path) +
                    " cannot be read as a WAD: the textures and flats are not checked");
  } else {
    pass.checkTexturesByUse();
    resources.check = ResourceCheck{&*resources.iwad->resources, resources.ownResources, pass.ownCompatLevel()};
  }
}

void writeFileResources(RecordWriter& writer, const FileResources& resources, ModPass& pass) {
  const ObjectScope object(writer, "resources");
  writer.key("iwad");
  if (!resources.check) {
    writer.null();
    return;
  }
  writer.string(pathUtf8(resources.iwad->path));
  const DefinedResources defined(*resources.check->iwad, *resources.check->file,
                                 resourceRulesFor(pass.fileCompatLevel(resources.check->fileLevel)));
  writeUnsigned(writer, "textures", defined.textureCount());
  writeUnsigned(writer, "flats", defined.flatCount());
  std::vector<std::string> warnings;
  {
    const ArrayScope patches(writer, "missing_patches");
    for (const std::string& name : defined.missingPatches(warnings)) writer.string(name);
  }
  for (std::string& warning : warnings) pass.addWarning(std::move(warning));
}

std::optional<RecordError> writeWadMembers(const std::string& path, std::uint64_t fileSize, WadFile& wad,
                                           platform::ReadableFile& file, const ProbeOptions& options,
                                           const ProbeFiles& files, RecordWriter& writer) {
  writeString(writer, "type", std::string_view(wad.identification.data(), wad.identification.size()));
  writeUnsigned(writer, "lump_count", wad.lumpCount);
  writeUnsigned(writer, "directory_offset", wad.directoryOffset);
  // The title lumps may come after the maps: the names and text lumps are read first.
  ModPass pass;
  const WalkedWad walked = walkWad(wad, file, fileSize, pass);
  const std::optional<UnreadLump>& unread = walked.unread;
  addCompanions(path, wad, files, pass);
  // The game and the actors decide what the maps' things are, before the first is counted.
  if (!pass.gameinfoNamesIwad()) pass.setOneGameThings(walked.oneGameThings);
  pass.readActors(wadIncludeReader(wad, fileSize));

  std::optional<FileResources> resources;
  if (options.iwads) prepareResources(resources.emplace(), *options.iwads, path, wad, file, pass);

  writer.key("levels");
  writer.beginArray();
  const LevelsRead read = writeLevels(wad, file, walked.maps, walked.cutAt, writer, pass, options.views,
                                      resources && resources->check ? &*resources->check : nullptr);
  writer.endArray();
  const bool complete = !read.directoryCutShort && !read.failed;

  if (options.lumps) writeLumps(writer, wad);
  if (complete) {
    writeContains(writer, wad);
    writeLevelGrid(writer, wad);
    pass.writeFileMembers(writer);
    if (resources && resources->ownResources) writeFileResources(writer, *resources, pass);
  }
  pass.writeWarnings(writer);
  if (complete && !unread) return std::nullopt;
  RecordError error = !complete ? passError(path, wad, read, fileSize, file.readFailure())
                                : unreadLumpError(path, *unread, file.readFailure());
  return writeError(writer, error.kind, std::move(error.message));
}

// Passes a record on, and puts the hashes member where it goes: before the error member, or
// last in the file object. The file is read for it only then, once its other members are out.
class HashesBeforeError final : public RecordWriter {
 public:
  HashesBeforeError(RecordWriter& inner, std::function<void(RecordWriter&)> writeHashes)
      : inner_(inner), writeHashes_(std::move(writeHashes)) {}
  void beginRecord() override { inner_.beginRecord(); }
  void endRecord() override { inner_.endRecord(); }
  void beginObject() override {
    ++depth_;
    inner_.beginObject();
  }
  void endObject() override {
    --depth_;
    inner_.endObject();
  }
  void beginArray() override {
    ++depth_;
    inner_.beginArray();
  }
  void endArray() override {
    --depth_;
    inner_.endArray();
  }
  void key(std::string_view name) override {
    if (depth_ == 0 && name == "error") hashesNow();
    inner_.key(name);
  }
  void string(std::string_view utf8) override { inner_.string(utf8); }
  void unsignedInteger(std::uint64_t value) override { inner_.unsignedInteger(value); }
  void signedInteger(std::int64_t value) override { inner_.signedInteger(value); }
  void number(double value) override { inner_.number(value); }
  void boolean(bool value) override { inner_.boolean(value); }
  void null() override { inner_.null(); }
  void level(const LevelView& level) override { inner_.level(level); }

  // The end of the file object's members: the hashes, unless an error member had them come before it.
  void finish() { hashesNow(); }

 private:
  void hashesNow() {
    if (written_) return;
    written_ = true;
    writeHashes_(inner_);
  }
  RecordWriter& inner_;
  std::function<void(RecordWriter&)> writeHashes_;
  int depth_ = 0;  // inside the file object, which is open already
  bool written_ = false;
};

void writeHashes(RecordWriter& writer, platform::ReadableFile& file, std::uint64_t size) {
  const std::optional<FileHashes> hashes = hashFile(file, size);
  if (!hashes) return;  // the reading failed: the record's error tells it, if anything read before did not
  const ObjectScope object(writer, "hashes");
  writeString(writer, "md5", hashes->md5);
  writeString(writer, "sha1", hashes->sha1);
  writeString(writer, "sha256", hashes->sha256);
}

// The members of the file object; the file, once open, is the caller's, for --hash.
std::optional<RecordError> writeFileMembers(const std::string& path, const ProbeFiles& files,
                                            const ProbeOptions& options, RecordWriter& writer,
                                            std::unique_ptr<platform::ReadableFile>& file, std::uint64_t& fileSize) {
  writeString(writer, "schema", schemaTag);
  writeString(writer, "path", pathUtf8(path));
  // "-" names standard input, as for other tools: a pipe, which the reader cannot seek in.
  if (path == "-")
    return writeError(writer, ErrorKind::Unreadable, "standard input cannot be probed: a WAD needs random access");
  platform::OpenedPath opened =
      files.openWithStatus ? files.openWithStatus(path) : platform::OpenedPath{nullptr, files.status(path)};
  const platform::PathStatus status = opened.status;
  if (status.kind == platform::PathKind::Missing)
    return writeError(writer, ErrorKind::NotFound, shownPath(path) + " does not exist");
  if (status.kind == platform::PathKind::Unreachable)
    return writeError(writer, ErrorKind::Unreadable, shownPath(path) + " cannot be read" + reasonText(status.reason));
  if (status.kind != platform::PathKind::File)
    return writeError(writer, ErrorKind::Unreadable, shownPath(path) + " is not a regular file");
  writeUnsigned(writer, "size", status.size);
  fileSize = status.size;
  // The maps are read through the file itself, beside the directory's reader, which borrows it.
  const FileOpener openShared = [&](const std::string& named) -> std::unique_ptr<platform::ReadableFile> {
    file = opened.file ? std::move(opened.file) : files.open(named);
    if (!file) return nullptr;
    return std::make_unique<maps::BorrowedFile>(*file);
  };
  WadFile wad;
  const std::optional<OpenProblem> problem = openWadFile(wad, path, openShared);
  if (!problem) {
    // A small WAD came in whole with its header: its maps are read from those bytes too.
    if (const auto whole = wad.stream->wholeFile()) {
      platform::MemoryView held(*whole);
      return writeWadMembers(path, status.size, wad, held, options, files, writer);
    }
    return writeWadMembers(path, status.size, wad, *file, options, files, writer);
  }
  if (*problem == OpenProblem::CannotOpen || (*problem == OpenProblem::TooShort && status.size >= wadHeaderSize))
    return writeError(writer, ErrorKind::Unreadable,
                      shownPath(path) + " cannot be read" + reasonText(file ? file->readFailure() : std::string()));
  if (*problem == OpenProblem::NotAWad && file && (startsLikeZip(*file) || endsLikeSplitZip(*file, status.size)))
    return writePk3Members(path, status.size, *file, writer, options.views, options.iwads);
  writer.key("type");
  writer.null();
  if (*problem == OpenProblem::NotAWad && file && startsLike7z(*file))
    return writeError(writer, ErrorKind::UnsupportedArchive,
                      shownPath(path) + " is a 7z archive: 7z archives are not read");
  if (*problem == OpenProblem::TooShort)
    return writeError(writer, ErrorKind::NotAWad,
                      shownPath(path) + " is not a WAD: its " + std::to_string(status.size) +
                          " bytes are fewer than a WAD header's 12");
  return writeError(writer, ErrorKind::NotAWad,
                    shownPath(path) + " is not a WAD: it does not begin with IWAD, PWAD or DWAD");
}

std::optional<RecordError> writeMembers(const std::string& path, const ProbeFiles& files, const ProbeOptions& options,
                                        RecordWriter& writer) {
  std::unique_ptr<platform::ReadableFile> file;
  std::uint64_t fileSize = 0;
  if (!options.hash) return writeFileMembers(path, files, options, writer, file, fileSize);
  HashesBeforeError withHashes(writer, [&](RecordWriter& inner) {
    if (file) writeHashes(inner, *file, fileSize);
  });
  std::optional<RecordError> error = writeFileMembers(path, files, options, withHashes, file, fileSize);
  withHashes.finish();
  return error;
}

// A record of only the schema, the path and the error.
RecordError writePathError(const std::string& path, ErrorKind kind, std::string message, RecordWriter& writer) {
  const RecordScope record(writer);
  writeString(writer, "schema", schemaTag);
  writeString(writer, "path", pathUtf8(path));
  return writeError(writer, kind, std::move(message));
}

}  // namespace

namespace {

// The files of each folder, listed once per run however many WADs of it ask for their
// companions, by their names case folded: a folder of thousands of WADs is read once, and
// each name is found at once.
class FolderListings {
 public:
  std::optional<std::string> find(const std::string& folder, const std::string& name) {
    const std::string wanted = asciiLowerCased(name);
    // The workers look up side by side; only a folder's first lookup lists it, alone.
    {
      const std::shared_lock lock(mutex_);
      if (const auto listed = listed_.find(folder); listed != listed_.end()) return found(listed->second, wanted);
    }
    const std::lock_guard lock(mutex_);
    auto listed = listed_.find(folder);
    if (listed == listed_.end()) listed = listed_.emplace(folder, list(folder)).first;
    return found(listed->second, wanted);
  }

 private:
  static std::map<std::string, std::string> list(const std::string& folder) {
    std::map<std::string, std::string> names;
    // Only the names a companion can have are held: the listing lives as long as the run, and a
    // folder of 100,000 WADs would otherwise be held twice, here and by the walk of the inputs.
    std::optional<std::vector<platform::FolderEntry>> entries =
        platform::listFolder(folder, nullptr, hasCompanionExtension);
    if (!entries) return names;
    std::erase_if(*entries, [](const platform::FolderEntry& entry) { return entry.kind != platform::PathKind::File; });
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (platform::FolderEntry& entry : *entries) names.try_emplace(asciiLowerCased(entry.name), std::move(entry.name));
    return names;
  }

  static std::optional<std::string> found(const std::map<std::string, std::string>& names, const std::string& wanted) {
    const auto name = names.find(wanted);
    if (name == names.end()) return std::nullopt;
    return name->second;
  }

  std::shared_mutex mutex_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> listed_;
};

}  // namespace

ProbeFiles platformProbeFiles() {
  auto listings = std::make_shared<FolderListings>();
  return {platform::pathStatus, platform::openForReading, platform::openWithStatus,
          [listings](const std::string& folder, const std::string& name) { return listings->find(folder, name); }};
}

std::optional<RecordError> writeFileRecord(const std::string& path, const ProbeOptions& options,
                                           const ProbeFiles& files, RecordWriter& writer) {
  const RecordScope record(writer);
  return writeMembers(path, files, options, writer);
}

RecordError writeNotFoundRecord(const std::string& path, RecordWriter& writer) {
  return writePathError(path, ErrorKind::NotFound, "no file matches the pattern " + shownPath(path), writer);
}

RecordError writeUnreadableFolderRecord(const std::string& path, const std::string& reason, RecordWriter& writer) {
  return writePathError(path, ErrorKind::Unreadable,
                        "the folder " + shownPath(path) + " cannot be read" + reasonText(reason), writer);
}

}  // namespace veldrun::probe
