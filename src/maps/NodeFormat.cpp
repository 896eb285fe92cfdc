// Telling the node format from the signatures at the start of the node lumps.
#include "maps/NodeFormat.h"

#include <array>
#include <cstring>
#include <optional>

namespace veldrun::maps {

namespace {

// The first bytes of the lump, when it has that many and the file gives them.
template <std::size_t N>
std::optional<std::array<char, N>> leadingBytes(platform::ReadableFile& file, const std::optional<MapLump>& lump) {
  // Checked before reading, so that a lump of three bytes is not filled up with the first byte of
  // whatever follows it in the file.
  if (!lump || lump->entry.size < N) return std::nullopt;
  std::array<char, N> bytes{};
  // A read cut short by the end of the file counts as no signature, not as a partial one.
  if (file.readUpTo(lump->entry.filePos, bytes.data(), N) != N) return std::nullopt;
  return bytes;
}

bool glSignature(const std::optional<std::array<char, 4>>& bytes) {
  static constexpr std::array<const char*, 6> signatures = {"XGLN", "ZGLN", "XGL2", "ZGL2", "XGL3", "ZGL3"};
  if (!bytes) return false;
  for (const char* signature : signatures)
    if (std::memcmp(bytes->data(), signature, 4) == 0) return true;
  return false;
}

bool emptyOrMissing(const std::optional<MapLump>& lump) { return !lump || lump->entry.size == 0; }

}  // namespace

std::string_view nodeFormatName(NodeFormat format) {
  switch (format) {
    case NodeFormat::ZdoomGl: return "zdoom-gl";
    case NodeFormat::Zdoom: return "zdoom";
    case NodeFormat::ZdoomCompressed: return "zdoom-compressed";
    case NodeFormat::DeepBsp: return "deepbsp";
    case NodeFormat::None: return "none";
    case NodeFormat::Vanilla: return "vanilla";
  }
  return "vanilla";
}

NodeFormat readNodeFormat(platform::ReadableFile& file, const FoundMap& map) {
  // Only ZNODES matters here, so a UDMF map is never reported as vanilla.
  if (map.format == MapFormat::Udmf)
    return glSignature(leadingBytes<4>(file, map.znodes)) ? NodeFormat::ZdoomGl : NodeFormat::None;
  // Asked first: a GL signature in SSECTORS wins over whatever NODES begins with.
  if (glSignature(leadingBytes<4>(file, map.ssectors))) return NodeFormat::ZdoomGl;
  if (const auto nodes = leadingBytes<8>(file, map.nodes)) {
    if (std::memcmp(nodes->data(), "XNOD", 4) == 0) return NodeFormat::Zdoom;
    if (std::memcmp(nodes->data(), "ZNOD", 4) == 0) return NodeFormat::ZdoomCompressed;
    // All eight bytes are compared; a string comparison would stop at the first zero and accept
    // xNd4 alone.
    if (std::memcmp(nodes->data(), "xNd4\0\0\0\0", 8) == 0) return NodeFormat::DeepBsp;
  } else if (const auto nodes4 = leadingBytes<4>(file, map.nodes)) {
    // Reached when eight bytes could not be had, as with a NODES lump of six. The deepbsp
    // signature needs eight, so it is not tried.
    if (std::memcmp(nodes4->data(), "XNOD", 4) == 0) return NodeFormat::Zdoom;
    if (std::memcmp(nodes4->data(), "ZNOD", 4) == 0) return NodeFormat::ZdoomCompressed;
  }
  // All three must be empty: a map with SEGS but no NODES falls through to vanilla, and so does
  // one whose NODES could not be read.
  if (emptyOrMissing(map.nodes) && emptyOrMissing(map.segs) && emptyOrMissing(map.ssectors)) return NodeFormat::None;
  return NodeFormat::Vanilla;
}

}  // namespace veldrun::maps
