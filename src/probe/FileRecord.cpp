// Assembling a file's record: the header's members, then the levels as the walk counts
// them, the directory on request, the file's marks, and the error that ended the reading.
#include "probe/FileRecord.h"

#include <array>

#include "probe/LevelObject.h"
#include "probe/RecordText.h"
#include "survey/DirectoryWalk.h"
#include "wad/LumpCatalogues.h"
#include "wad/NameCatalogue.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

namespace {

// The path as messages show it: UTF-8, without control characters, in quotes.
std::string shownPath(const std::string& path) { return "'" + controlsAsQuestionMarks(pathUtf8(path)) + "'"; }

std::string shownLevel(const std::optional<std::string>& levelName) {
  return levelName ? "of " + controlsAsQuestionMarks(lumpNameUtf8(*levelName)) : "without a map header";
}

void writeString(RecordWriter& writer, std::string_view key, std::string_view value) {
  writer.key(key);
  writer.string(value);
}

void writeUnsigned(RecordWriter& writer, std::string_view key, std::uint64_t value) {
  writer.key(key);
  writer.unsignedInteger(value);
}

// Whether every one of the directory's entries lies inside a file of this size.
bool directoryFits(const WadFile& wad, std::uint64_t fileSize) {
  const std::uint64_t directorySize = std::uint64_t{wad.lumpCount} * directoryEntrySize;
  return wad.directoryOffset <= fileSize && directorySize <= fileSize - wad.directoryOffset;
}

// Whether the records that the survey reads of a THINGS lump lie inside a file of this size.
bool thingsFit(const DirectoryEntry& entry, std::uint64_t fileSize) {
  const std::uint64_t recordBytes = std::uint64_t{entry.size} / thingRecordSize * thingRecordSize;
  return recordBytes == 0 || (entry.filePos <= fileSize && recordBytes <= fileSize - entry.filePos);
}

// The levels pass: each counted level goes out as it comes; the file's marks are kept for
// the members after the levels.
class LevelReports final : public SurveyReports {
 public:
  explicit LevelReports(RecordWriter& writer) : writer_(writer) {}
  void listedEntry(const WadFile&, const ListedEntry&) override {}
  void countedLevel(const WadFile&, const CountedLevel& level) override {
    writeLevelObject(writer_, level);
    if (level.statistics.readFailedAtRecord) failedLevel_ = level;
  }
  void finishedFile(const WadFile&) override {}

  std::optional<CountedLevel> failedLevel_;

 private:
  RecordWriter& writer_;
};

// The directory pass of --lumps: one object per entry.
class LumpReports final : public SurveyReports {
 public:
  explicit LumpReports(RecordWriter& writer) : writer_(writer) {}
  void listedEntry(const WadFile&, const ListedEntry& listed) override {
    writer_.beginObject();
    writeString(writer_, "name", lumpNameUtf8(listed.entry.name));
    writeUnsigned(writer_, "offset", listed.entry.filePos);
    writeUnsigned(writer_, "size", listed.entry.size);
    writer_.endObject();
  }
  void countedLevel(const WadFile&, const CountedLevel&) override {}
  void finishedFile(const WadFile&) override {}

 private:
  RecordWriter& writer_;
};

// A directory pass that finds, before the levels are written, the first THINGS lump that
// the levels pass will find cut short by the end of the file.
class ThingsBoundsCheck final : public SurveyReports {
 public:
  explicit ThingsBoundsCheck(std::uint64_t fileSize) : fileSize_(fileSize) {}
  void listedEntry(const WadFile&, const ListedEntry& listed) override {
    if (!outOfRange_ && namesMatch(listed.entry.name, "THINGS", 6) && !thingsFit(listed.entry, fileSize_))
      outOfRange_ = true;
  }
  void countedLevel(const WadFile&, const CountedLevel&) override {}
  void finishedFile(const WadFile&) override {}
  bool outOfRange_ = false;

 private:
  std::uint64_t fileSize_;
};

// The walks of the probe: the levels pass surveys the lumps and counts the levels, as
// veldrun -f -l does; the directory pass lists the entries.
constexpr Options levelsPass{.fileSummary = true, .levelSummary = true};
constexpr Options directoryPass{.listDirectory = true};

WalkEnd walk(WadFile& wad, const Options& pass, SurveyReports& reports) {
  LevelState level;
  return walkDirectory(wad, pass, level, reports);
}

std::optional<ErrorKind> predictedError(WadFile& wad, std::uint64_t fileSize) {
  ThingsBoundsCheck check(fileSize);
  const WalkEnd end = walk(wad, directoryPass, check);
  if (check.outOfRange_) return ErrorKind::LumpOutOfRange;
  if (end == WalkEnd::DirectoryCutShort)
    return directoryFits(wad, fileSize) ? ErrorKind::Unreadable : ErrorKind::DirectoryOutOfRange;
  return std::nullopt;
}

void writeContains(RecordWriter& writer, const WadFile& wad) {
  static constexpr const char* marks[] = {"doom", "doom2", "levels", "graphics", "music", "sound", "demos"};
  writer.key("contains");
  writer.beginObject();
  for (std::size_t bit = 0; bit < std::size(marks); ++bit) {
    writer.key(marks[bit]);
    writer.boolean(((wad.contentFlags >> bit) & 1u) != 0);
  }
  writer.endObject();
}

void writeLevelGrid(RecordWriter& writer, const WadFile& wad) {
  writer.key("level_grid");
  writer.beginArray();
  for (std::size_t i = 0; i < wad.episodeLevelSeen.size(); ++i)
    if (wad.episodeLevelSeen[i]) writer.string(episodeLevelNames.names[i]);
  for (std::size_t i = 0; i < wad.mapLevelSeen.size(); ++i)
    if (wad.mapLevelSeen[i]) writer.string(mapLevelNames.names[i]);
  writer.endArray();
}

RecordError writeError(RecordWriter& writer, ErrorKind kind, std::string message) {
  writer.key("error");
  writer.beginObject();
  writeString(writer, "kind", errorKindName(kind));
  writeString(writer, "message", message);
  writer.endObject();
  return {kind, std::move(message)};
}

// The error of a walk that ended early, from what it read and the file's size.
RecordError walkError(const std::string& path, const WadFile& wad, WalkEnd end,
                      const std::optional<CountedLevel>& failedLevel, std::uint64_t fileSize) {
  if (end == WalkEnd::DirectoryCutShort) {
    if (directoryFits(wad, fileSize))
      return {ErrorKind::Unreadable, "reading the directory of " + shownPath(path) + " failed"};
    return {ErrorKind::DirectoryOutOfRange, "the directory of " + shownPath(path) + " (" +
                                                std::to_string(wad.lumpCount) + " entries at offset " +
                                                std::to_string(wad.directoryOffset) +
                                                ") runs past the end of the file"};
  }
  const std::optional<std::string> levelName = failedLevel ? failedLevel->levelName : std::nullopt;
  if (failedLevel && thingsFit(failedLevel->thingsEntry, fileSize))
    return {ErrorKind::Unreadable, "reading the THINGS lump " + shownLevel(levelName) + " in " + shownPath(path) + " failed"};
  return {ErrorKind::LumpOutOfRange,
          "the THINGS lump " + shownLevel(levelName) + " in " + shownPath(path) + " runs past the end of the file"};
}

std::optional<RecordError> writeWadMembers(const std::string& path, std::uint64_t fileSize, WadFile& wad,
                                           const ProbeOptions& options, RecordWriter& writer) {
  writeString(writer, "type", std::string_view(wad.identification.data(), wad.identification.size()));
  writeUnsigned(writer, "lump_count", wad.lumpCount);
  writeUnsigned(writer, "directory_offset", wad.directoryOffset);
  if (writer.wantsErrorKindAhead())
    if (const auto kind = predictedError(wad, fileSize)) writer.errorKindAhead(errorKindName(*kind));

  writer.key("levels");
  writer.beginArray();
  LevelReports levels(writer);
  const WalkEnd end = walk(wad, levelsPass, levels);
  writer.endArray();

  if (options.lumps) {
    writer.key("lumps");
    writer.beginArray();
    LumpReports lumps(writer);
    walk(wad, directoryPass, lumps);
    writer.endArray();
  }
  if (end == WalkEnd::Complete) {
    writeContains(writer, wad);
    writeLevelGrid(writer, wad);
  }
  writer.key("warnings");
  writer.beginArray();
  writer.endArray();
  if (end == WalkEnd::Complete) return std::nullopt;
  RecordError error = walkError(path, wad, end, levels.failedLevel_, fileSize);
  return writeError(writer, error.kind, std::move(error.message));
}

std::optional<RecordError> writeMembers(const std::string& path, const ProbeFiles& files, const ProbeOptions& options,
                                        RecordWriter& writer) {
  writeString(writer, "schema", schemaTag);
  writeString(writer, "path", pathUtf8(path));
  const platform::PathStatus status = files.status(path);
  if (status.kind == platform::PathKind::Missing)
    return writeError(writer, ErrorKind::NotFound, shownPath(path) + " does not exist");
  if (status.kind != platform::PathKind::File)
    return writeError(writer, ErrorKind::Unreadable, shownPath(path) + " is not a file");
  writeUnsigned(writer, "size", status.size);
  WadFile wad;
  const std::optional<OpenProblem> problem = openWadFile(wad, path, files.open);
  if (!problem) return writeWadMembers(path, status.size, wad, options, writer);
  if (*problem == OpenProblem::CannotOpen || (*problem == OpenProblem::TooShort && status.size >= wadHeaderSize))
    return writeError(writer, ErrorKind::Unreadable, shownPath(path) + " cannot be read");
  writer.key("type");
  writer.null();
  if (*problem == OpenProblem::TooShort)
    return writeError(writer, ErrorKind::NotAWad,
                      shownPath(path) + " is not a WAD: its " + std::to_string(status.size) +
                          " bytes are fewer than a WAD header's 12");
  return writeError(writer, ErrorKind::NotAWad, shownPath(path) + " is not a WAD: it does not begin with IWAD, PWAD or DWAD");
}

// A record of only the schema, the path and the error.
RecordError writePathError(const std::string& path, ErrorKind kind, std::string message, RecordWriter& writer) {
  writer.beginRecord();
  writer.beginObject();
  writeString(writer, "schema", schemaTag);
  writeString(writer, "path", pathUtf8(path));
  RecordError error = writeError(writer, kind, std::move(message));
  writer.endObject();
  writer.endRecord();
  return error;
}

}  // namespace

ProbeFiles platformProbeFiles() { return {platform::pathStatus, platform::openForReading}; }

std::optional<RecordError> writeFileRecord(const std::string& path, const ProbeOptions& options,
                                           const ProbeFiles& files, RecordWriter& writer) {
  writer.beginRecord();
  writer.beginObject();
  std::optional<RecordError> error = writeMembers(path, files, options, writer);
  writer.endObject();
  writer.endRecord();
  return error;
}

RecordError writeNotFoundRecord(const std::string& path, RecordWriter& writer) {
  return writePathError(path, ErrorKind::NotFound, "no file matches the pattern " + shownPath(path), writer);
}

RecordError writeUnreadableFolderRecord(const std::string& path, RecordWriter& writer) {
  return writePathError(path, ErrorKind::Unreadable, "the folder " + shownPath(path) + " cannot be read", writer);
}

}  // namespace veldrun::probe
