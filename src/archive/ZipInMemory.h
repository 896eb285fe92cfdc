// A zip archive whose bytes are held in memory, such as a member of another archive: the
// same reader as an archive on disk, over a file in memory that the archive owns.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "archive/ZipArchive.h"
#include "platform/MemoryFile.h"

namespace veldrun::archive {

class ZipInMemory {
 public:
  // The archive of these bytes, or the reader's one-line message when it is broken.
  static std::variant<ZipInMemory, std::string> open(std::string bytes);

  const ZipArchive& archive() const { return archive_; }

 private:
  ZipInMemory(std::unique_ptr<platform::MemoryFile> bytes, ZipArchive archive)
      : bytes_(std::move(bytes)), archive_(std::move(archive)) {}

  std::unique_ptr<platform::MemoryFile> bytes_;  // where archive_ reads, kept at one address
  ZipArchive archive_;
};

}  // namespace veldrun::archive
