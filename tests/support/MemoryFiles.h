// An in-memory file system for running whole runs in-process: named files with bytes,
// matched by the same wildcard rule as the platform's search.
#pragma once

#include <map>
#include <string>

#include "app/Driver.h"

namespace veldrun::test {

class MemoryFiles {
 public:
  MemoryFiles& add(const std::string& path, std::string bytes) {
    files_[path] = std::move(bytes);
    return *this;
  }
  // The paths that were opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  FileSystem fileSystem();

 private:
  std::map<std::string, std::string> files_;
  std::vector<std::string> opened_;
};

// A readable file over bytes in memory.
std::unique_ptr<platform::ReadableFile> memoryFile(std::string bytes);

}  // namespace veldrun::test
