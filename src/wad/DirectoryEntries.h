// The entries of an open WAD's directory as a range, in order. It ends after the last entry
// the header counts, or at the first entry whose 16 bytes the file does not hold, and then
// says that the directory was cut short there.
#pragma once

#include <cstdint>
#include <iterator>

#include "wad/WadFile.h"
#include "wad/WadFormat.h"

namespace veldrun {

struct IndexedEntry {
  std::uint64_t index = 0;  // position in the directory
  DirectoryEntry entry{};
};

class DirectoryEntries {
 public:
  // The entries [first, end) of the directory, end no further than its lump count: a whole
  // directory by default, or the stretch of one map.
  explicit DirectoryEntries(WadFile& wad, std::uint64_t first = 0, std::uint64_t end = UINT64_MAX);

  // A single pass: each step reads the next entry through the WAD's reader.
  class Iterator {
   public:
    using value_type = IndexedEntry;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(DirectoryEntries& entries) : entries_(&entries) {}
    const IndexedEntry& operator*() const { return entries_->current_; }
    const IndexedEntry* operator->() const { return &entries_->current_; }
    Iterator& operator++() {
      entries_->advance();
      return *this;
    }
    void operator++(int) { entries_->advance(); }
    bool operator==(std::default_sentinel_t) const { return entries_->done_; }

   private:
    DirectoryEntries* entries_ = nullptr;
  };

  Iterator begin() { return Iterator(*this); }
  std::default_sentinel_t end() const { return {}; }

  // Whether the range ended at an entry the file does not hold; that entry's index is where.
  bool cutShort() const { return cutShort_; }
  std::uint64_t cutAt() const { return current_.index; }

 private:
  void advance();
  void read();

  WadFile& wad_;
  std::uint64_t end_;
  IndexedEntry current_;
  bool done_ = false;
  bool cutShort_ = false;
};

static_assert(std::input_iterator<DirectoryEntries::Iterator>);
static_assert(std::sentinel_for<std::default_sentinel_t, DirectoryEntries::Iterator>);

}  // namespace veldrun
