// One stretch of a file held in memory: a map's lumps lie side by side, so one read can
// bring in every record the analysis visits instead of a read a lump, and often the maps
// after it too.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace veldrun::maps {

class HeldSpan final : public platform::ReadableFile {
 public:
  // The most a span holds: a few files are in flight on every worker at once.
  static constexpr std::uint64_t largestSpan = std::uint64_t{64} * 1024;

  explicit HeldSpan(platform::ReadableFile& file) : file_(file) {}

  // Holds the stretch [first, end) when it is no longer than largestSpan: read ahead from
  // first as far as largestSpan, so that the maps after it, side by side in most WADs, are
  // held by the same read. A stretch held already is not read again. When the file ends
  // inside the stretch, nothing is held and every read goes to the file as before.
  void hold(std::uint64_t first, std::uint64_t end);

  // From memory when the whole request lies in the held stretch, from the file otherwise.
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override;
  std::optional<std::uint64_t> knownSize() const override { return file_.knownSize(); }

 private:
  platform::ReadableFile& file_;
  std::unique_ptr<unsigned char[]> bytes_;  // not cleared: a read fills what is held
  std::size_t capacity_ = 0;
  std::size_t held_ = 0;
  std::uint64_t first_ = 0;
};

}  // namespace veldrun::maps
