// Counts the lumps between the namespace markers of a WAD directory, or under the
// namespace folders of a PK3.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veldrun::mods {

struct NamespaceCounts {
  std::uint64_t sprites = 0, flats = 0, patches = 0, textures = 0, hires = 0;
  bool operator==(const NamespaceCounts&) const = default;
};

class NamespaceCounter {
 public:
  // A directory entry's name, in directory order. S_START/S_END (or SS_), F_ (or FF_),
  // P_ (or PP_), TX_ and HI_ open and close their namespaces; a lump counts in every one
  // open. Markers are not counted, nor nested ones (any name ending in _START or _END);
  // an END without its START is ignored; a START without its END counts to the end.
  void addLump(std::string_view name);
  // A lump whose name has no underscore, so no marker: it only counts.
  void addUnmarkedLump() {
    for (std::size_t kind = 0; kind < kinds; ++kind)
      if (open_[kind]) ++count(kind);
  }
  // A PK3 member's path: members under sprites/, flats/, patches/, textures/ or hires/
  // (any case; folders themselves not counted) count in that namespace.
  void addArchiveMember(std::string_view path);
  // The end of one WAD's directory among several (the WADs an archive embeds): a START
  // left open counts to its own directory's end, not into the next.
  void endDirectory() { open_ = {}; }

  const NamespaceCounts& counts() const { return counts_; }

 private:
  static constexpr std::size_t kinds = 5;
  std::uint64_t& count(std::size_t kind);
  std::array<bool, kinds> open_{};
  NamespaceCounts counts_;
};

}  // namespace veldrun::mods
