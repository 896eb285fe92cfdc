// The map detector's state machine.
#include "maps/MapDetector.h"

#include <array>
#include <cstring>
#include <string_view>

#include "common/AsciiCase.h"

namespace veldrun::maps {

namespace {

constexpr std::array<std::string_view, 12> classicMapLumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                                              "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                                              "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS"};
constexpr std::array<std::string_view, 5> glLumps = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};
constexpr std::size_t glMarkerNameLimit = 5;  // longer map names use the marker GL_LEVEL

template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void keepLump(FoundMap& map, std::string_view name, const MapLump& lump) {
  if (name == "THINGS")
    map.things = lump;
  else if (name == "LINEDEFS")
    map.linedefs = lump;
  else if (name == "SIDEDEFS")
    map.sidedefs = lump;
  else if (name == "VERTEXES")
    map.vertexes = lump;
  else if (name == "SECTORS")
    map.sectors = lump;
  else if (name == "BEHAVIOR")
    map.behavior = lump;
}

}  // namespace

const char* mapFormatName(MapFormat format) {
  switch (format) {
    case MapFormat::Doom: return "doom";
    case MapFormat::Hexen: return "hexen";
    case MapFormat::Udmf: return "udmf";
  }
  return "doom";
}

std::string lumpNameBytes(const DirectoryEntry& entry) {
  const void* end = std::memchr(entry.name, '\0', lumpNameSize);
  const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - entry.name) : lumpNameSize;
  return std::string(entry.name, length);
}

std::optional<FoundMap> MapDetector::close() {
  const State was = state_;
  state_ = State::Outside;
  if (was == State::Outside) return std::nullopt;
  FoundMap map = std::move(current_);
  current_ = FoundMap{};
  if (map.textmap) {
    map.format = MapFormat::Udmf;
    if (map.znodes) map.glNodes = true;
    return map;
  }
  if (!map.things && !map.linedefs) return std::nullopt;
  map.format = map.behavior ? MapFormat::Hexen : MapFormat::Doom;
  return map;
}

void MapDetector::begin(std::uint64_t index, const DirectoryEntry& entry, bool withHeader) {
  current_ = FoundMap{};
  if (withHeader) {
    current_.header = previous_;
    current_.name = lumpNameBytes(previous_->entry);
  }
  seenMapLumps_ = 0;
  seenGlLumps_ = 0;
  const std::string name = lumpNameBytes(entry);
  const MapLump lump{index, entry};
  if (name == "TEXTMAP") {
    current_.textmap = lump;
    state_ = State::Textmap;
    return;
  }
  seenMapLumps_ = 1u << indexIn(classicMapLumps, name);
  keepLump(current_, name, lump);
  state_ = State::MapLumps;
}

std::optional<FoundMap> MapDetector::add(std::uint64_t index, const DirectoryEntry& entry) {
  const std::string name = lumpNameBytes(entry);
  const MapLump lump{index, entry};
  std::optional<FoundMap> closed;
  bool isMapLump = false;

  if (state_ == State::Textmap) {
    // Everything up to ENDMAP belongs to the UDMF map.
    if (name == "ENDMAP") {
      state_ = State::MapLumps;
      seenMapLumps_ = ~0u;  // no classic lump joins a UDMF map; a GL marker may still follow
    } else if (name == "ZNODES")
      current_.znodes = lump;
    else if (name == "BEHAVIOR")
      current_.behavior = lump;
    isMapLump = true;
  } else {
    const int classic = indexIn(classicMapLumps, name);
    const int gl = state_ == State::GlLumps ? indexIn(glLumps, name) : -1;
    const bool hasName = current_.header.has_value();
    // A longer name has GL_LEVEL (glBSP) or GL_ and its first five characters (ZDBSP).
    const std::string_view glPrefix = "GL_";
    const bool glMarker = state_ == State::MapLumps && hasName && name.size() > glPrefix.size() &&
                          equalsIgnoringAsciiCase(std::string_view(name).substr(0, glPrefix.size()), glPrefix) &&
                          (equalsIgnoringAsciiCase(std::string_view(name).substr(glPrefix.size()),
                                                   std::string_view(current_.name).substr(0, glMarkerNameLimit)) ||
                           (current_.name.size() > glMarkerNameLimit && name == "GL_LEVEL"));
    if (state_ == State::MapLumps && classic >= 0 && !(seenMapLumps_ & (1u << classic)) &&
        current_.textmap == std::nullopt) {
      seenMapLumps_ |= 1u << classic;
      keepLump(current_, name, lump);
      isMapLump = true;
    } else if (glMarker) {
      current_.glNodes = true;
      state_ = State::GlLumps;
      isMapLump = true;
    } else if (state_ == State::GlLumps && gl >= 0 && !(seenGlLumps_ & (1u << gl))) {
      seenGlLumps_ |= 1u << gl;
      isMapLump = true;
    } else if (classic >= 0 || name == "TEXTMAP") {
      closed = close();
      const bool headed = previous_ && !previousIsMapLump_;
      if (headed || name == "THINGS" || name == "TEXTMAP") begin(index, entry, headed);
      isMapLump = true;
    } else {
      closed = close();
    }
  }
  previous_ = lump;
  previousIsMapLump_ = isMapLump;
  return closed;
}

std::optional<FoundMap> MapDetector::finish() {
  if (state_ == State::Textmap) current_.endmapMissing = true;
  previous_.reset();
  return close();
}

}  // namespace veldrun::maps
