// The map detector's state machine.
#include "maps/MapDetector.h"

#include <array>

#include "common/LumpNameText.h"
#include "common/PackedName.h"

namespace veldrun::maps {

namespace {

// The names as packed from a directory entry: every entry is asked against them.
constexpr std::uint64_t things = packedName("THINGS"), linedefs = packedName("LINEDEFS"),
                        sidedefs = packedName("SIDEDEFS"), vertexes = packedName("VERTEXES"),
                        sectors = packedName("SECTORS"), behavior = packedName("BEHAVIOR"),
                        textmap = packedName("TEXTMAP"), endmap = packedName("ENDMAP"), znodes = packedName("ZNODES"),
                        glLevel = packedName("GL_LEVEL"), segs = packedName("SEGS"), ssectors = packedName("SSECTORS"),
                        nodes = packedName("NODES"), blockmap = packedName("BLOCKMAP"), leafs = packedName("LEAFS"),
                        lights = packedName("LIGHTS"), macros = packedName("MACROS");
// Doom 64's own lumps come last: LEAFS, LIGHTS, MACROS.
constexpr std::size_t firstDoom64Lump = 12;
// A name's index here is its bit in seenMapLumps_, THINGS being bit 0. LEAFS must stay at index
// firstDoom64Lump with only Doom 64's lumps after it, since close() tells that format by the bits
// from there up.
constexpr std::array<std::uint64_t, 15> classicMapLumps = {things,   linedefs, sidedefs,
                                                           vertexes, segs,     ssectors,
                                                           nodes,    sectors,  packedName("REJECT"),
                                                           blockmap, behavior, packedName("SCRIPTS"),
                                                           leafs,    lights,   macros};
// As above, an index here is a bit, in seenGlLumps_.
constexpr std::array<std::uint64_t, 5> glLumps = {packedName("GL_VERT"), packedName("GL_SEGS"), packedName("GL_SSECT"),
                                                  packedName("GL_NODES"), packedName("GL_PVS")};
// A lump name has eight characters, and GL_ takes three of them.
constexpr std::size_t glMarkerNameLimit = 5;  // longer map names use the marker GL_LEVEL
constexpr std::uint64_t glPrefix = packedName("GL_");
// Three characters of eight bits; a packed name has its first character in the lowest byte, so the
// prefix is the low 24 bits.
constexpr std::size_t glPrefixBits = 24;

template <std::size_t N>
int indexIn(const std::array<std::uint64_t, N>& names, std::uint64_t name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Names without a field, such as REJECT or LEAFS, fall through: the caller's bit is the only trace
// of them.
void keepLump(FoundMap& map, std::uint64_t name, const MapLump& lump) {
  if (name == things)
    map.things = lump;
  else if (name == linedefs)
    map.linedefs = lump;
  else if (name == sidedefs)
    map.sidedefs = lump;
  else if (name == vertexes)
    map.vertexes = lump;
  else if (name == sectors)
    map.sectors = lump;
  else if (name == behavior)
    map.behavior = lump;
  else if (name == segs)
    map.segs = lump;
  else if (name == ssectors)
    map.ssectors = lump;
  else if (name == nodes)
    map.nodes = lump;
  else if (name == blockmap)
    map.blockmap = lump;
}

// A GL marker: GL_ and the map name's first five characters in any case (ZDBSP, or glBSP
// for a short name), or GL_LEVEL for a longer name (glBSP).
bool isGlMarker(std::uint64_t name, std::uint64_t mapName) {
  const std::uint64_t upper = asciiUpperPacked(name);
  if ((upper & ((std::uint64_t{1} << glPrefixBits) - 1)) != glPrefix) return false;
  const std::uint64_t rest = upper >> glPrefixBits;
  // The low 40 bits are the first five characters. For MAP01 the marker GL_MAP01 leaves MAP01
  // after the shift, which matches; a bare GL_ leaves 0 and is refused below.
  const std::uint64_t mapStart = mapName & ((std::uint64_t{1} << (8 * glMarkerNameLimit)) - 1);
  return (rest != 0 && rest == asciiUpperPacked(mapStart)) ||
         (packedNameLength(mapName) > glMarkerNameLimit && name == glLevel);
}

}  // namespace

const char* mapFormatName(MapFormat format) {
  switch (format) {
    case MapFormat::Doom: return "doom";
    case MapFormat::Hexen: return "hexen";
    case MapFormat::Udmf: return "udmf";
    case MapFormat::Doom64: return "doom64";
  }
  return "doom";
}

// The qualified call is needed: within this namespace the plain name finds this function, not the
// one that takes a name.
std::string lumpNameBytes(const DirectoryEntry& entry) { return std::string(veldrun::lumpNameBytes(entry.name)); }

// Ends the open map, if there is one, and leaves the detector outside. True means closed_ now
// holds a finished map; false means nothing was open or what was open is no map.
bool MapDetector::close() {
  const State was = state_;
  state_ = State::Outside;
  if (was == State::Outside) return false;
  closed_ = std::move(current_);
  // A moved-from optional still counts as set, so the old map's lumps must be cleared explicitly.
  current_ = FoundMap{};
  // UDMF is settled first: ENDMAP sets every bit of seenMapLumps_, which the Doom 64 test below
  // would misread.
  if (closed_.textmap) {
    closed_.format = MapFormat::Udmf;
    if (closed_.znodes) closed_.glNodes = true;
    return true;
  }
  if (!closed_.things && !closed_.linedefs) return false;
  // LEAFS, for example, sets bit 12, and 0x1000 >> 12 is 1. Doom 64 then takes precedence over a
  // BEHAVIOR lump.
  if (seenMapLumps_ >> firstDoom64Lump) closed_.doom64Lumps = true;
  closed_.format = closed_.doom64Lumps ? MapFormat::Doom64 : closed_.behavior ? MapFormat::Hexen : MapFormat::Doom;
  return true;
}

// The entry must be TEXTMAP or a classic lump, or the shift by its index would be by -1. It has to
// run before add() replaces previous_, which is the header.
void MapDetector::begin(std::uint64_t index, const DirectoryEntry& entry, bool withHeader) {
  current_ = FoundMap{};
  currentName_ = 0;
  if (withHeader) {
    current_.header = previous_;
    current_.name = lumpNameBytes(previous_->entry);
    currentName_ = packedLumpName(previous_->entry.name);
  }
  seenMapLumps_ = 0;
  seenGlLumps_ = 0;
  const std::uint64_t name = packedLumpName(entry.name);
  const MapLump lump{index, entry};
  if (name == textmap) {
    current_.textmap = lump;
    state_ = State::Textmap;
    return;
  }
  seenMapLumps_ = 1u << indexIn(classicMapLumps, name);
  keepLump(current_, name, lump);
  state_ = State::MapLumps;
}

// Takes the directory's entries in order. The pointer returned is to closed_, which a later map
// overwrites, so it must be used before the next call.
const FoundMap* MapDetector::add(std::uint64_t index, const DirectoryEntry& entry) {
  const std::uint64_t name = packedLumpName(entry.name);
  const MapLump lump{index, entry};
  bool closed = false;
  bool isMapLump = false;

  if (state_ == State::Textmap) {
    // Everything up to ENDMAP belongs to the UDMF map.
    if (name == endmap) {
      state_ = State::MapLumps;
      seenMapLumps_ = ~0u;  // no classic lump joins a UDMF map; a GL marker may still follow
    } else if (name == znodes)
      current_.znodes = lump;
    else if (name == behavior)
      current_.behavior = lump;
    // Whatever stands inside a UDMF map counts as its lump, so it cannot become the header of the
    // next map.
    isMapLump = true;
  } else {
    const int classic = indexIn(classicMapLumps, name);
    const int gl = state_ == State::GlLumps ? indexIn(glLumps, name) : -1;
    const bool glMarker = state_ == State::MapLumps && current_.header && isGlMarker(name, currentName_);
    // Each classic lump joins once, in any order. A second THINGS fails this test and goes on to
    // the branch that closes the map and may begin another.
    if (state_ == State::MapLumps && classic >= 0 && !(seenMapLumps_ & (1u << classic)) &&
        current_.textmap == std::nullopt) {
      seenMapLumps_ |= 1u << classic;
      keepLump(current_, name, lump);
      isMapLump = true;
    } else if (glMarker) {
      // From here only GL lumps can join; a classic lump closes the map.
      current_.glNodes = true;
      state_ = State::GlLumps;
      isMapLump = true;
    } else if (state_ == State::GlLumps && gl >= 0 && !(seenGlLumps_ & (1u << gl))) {
      seenGlLumps_ |= 1u << gl;
      isMapLump = true;
    } else if (classic >= 0 || name == textmap) {
      // The old map must be closed first, because begin() overwrites current_.
      closed = close();
      // After MAP01's lumps, the entry MAP02 closes that map and is remembered as no map lump; the
      // THINGS after it is then headed by MAP02. Without a header only THINGS or TEXTMAP begins a
      // map, so a stray LINEDEFS does not.
      const bool headed = previous_ && !previousIsMapLump_;
      if (headed || name == things || name == textmap) begin(index, entry, headed);
      isMapLump = true;
    } else {
      closed = close();
    }
  }
  previous_ = lump;
  previousIsMapLump_ = isMapLump;
  return closed ? &closed_ : nullptr;
}

std::optional<FoundMap> MapDetector::finish() {
  // The state has to be looked at before close() resets it.
  if (state_ == State::Textmap) current_.endmapMissing = true;
  previous_.reset();
  if (!close()) return std::nullopt;
  return std::move(closed_);
}

}  // namespace veldrun::maps
