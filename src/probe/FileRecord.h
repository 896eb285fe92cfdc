// The record of one file: it opens the path, walks the WAD's directory through the survey
// and tells the writer each member as soon as it is known, in the record's member order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Folders.h"
#include "platform/Platform.h"
#include "probe/ErrorKind.h"
#include "probe/RecordMembers.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

inline constexpr std::string_view schemaTag = "veldrun-probe/1";

class MapViews;
class IwadCatalogue;

struct ProbeOptions {
  bool lumps = false;              // list the directory entries in the record
  MapViews* views = nullptr;       // shown each map after its level object: its picture, its row
  bool hash = false;               // the file's digests after its warnings
  IwadCatalogue* iwads = nullptr;  // with --iwad: each file's resources checked against its IWAD
};

// The file system the records are read from: the platform's, or files in memory in tests.
struct ProbeFiles {
  std::function<platform::PathStatus(const std::string& path)> status;
  std::function<std::unique_ptr<platform::ReadableFile>(const std::string& path)> open;
  // Both at once, where the platform can tell them from the open file; without it, status
  // and then open.
  std::function<platform::OpenedPath(const std::string& path)> openWithStatus;
  // For a WAD's companions: the name of a file in a folder that equals a name with a
  // companion's extension without regard to ASCII letter case (the first in byte order), if
  // any; without it, none are looked for.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> findInFolder;
};
ProbeFiles platformProbeFiles();

// Writes the record of the file at a path (the platform's bytes); returns its error, if any.
std::optional<RecordError> writeFileRecord(const std::string& path, const ProbeOptions& options,
                                           const ProbeFiles& files, RecordWriter& writer);

// Writes the record of a path where nothing was found, such as a pattern that matched no file.
RecordError writeNotFoundRecord(const std::string& path, RecordWriter& writer);

// Writes the record of a folder that could not be listed, for the system's reason.
RecordError writeUnreadableFolderRecord(const std::string& path, const std::string& reason, RecordWriter& writer);

}  // namespace veldrun::probe
