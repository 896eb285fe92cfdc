// Opening an archive held in memory.
#include "archive/ZipInMemory.h"

namespace veldrun::archive {

// Moves the bytes into a heap-allocated file before opening the archive on it, so what the archive
// reads through stays put when the result moves.
std::variant<ZipInMemory, std::string> ZipInMemory::open(std::string bytes) {
  auto file = std::make_unique<platform::MemoryFile>(std::move(bytes));
  auto opened = ZipArchive::open(*file, file->size());
  if (auto* message = std::get_if<std::string>(&opened)) return std::move(*message);
  return ZipInMemory(std::move(file), std::move(std::get<ZipArchive>(opened)));
}

}  // namespace veldrun::archive
