// Finding maps in a WAD directory by their structure: a header lump and the map lumps after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wad/WadFormat.h"

namespace veldrun::maps {

enum class MapFormat { Doom, Hexen, Udmf, Doom64 };
const char* mapFormatName(MapFormat format);  // "doom", "hexen", "udmf", "doom64"

struct MapLump {
  std::uint64_t index = 0;  // position in the directory
  DirectoryEntry entry{};
};

struct FoundMap {
  std::optional<MapLump> header;  // absent for a THINGS lump without a header
  std::string name;               // the header's name bytes up to the first NUL; empty without a header
  MapFormat format = MapFormat::Doom;
  std::optional<MapLump> things, linedefs, sidedefs, vertexes, sectors, behavior, textmap, znodes;
  std::optional<MapLump> segs, ssectors, nodes, blockmap;  // the node tree and the blockmap
  bool doom64Lumps = false;                                // LEAFS, LIGHTS or MACROS among the map's lumps
  bool glNodes = false;        // a GL marker followed the map's lumps, or ZNODES in a UDMF map
  bool endmapMissing = false;  // a TEXTMAP whose ENDMAP never came before the directory's end
};

// The lump name as bytes, up to the first NUL.
std::string lumpNameBytes(const DirectoryEntry& entry);

// Fed the directory entries one by one in order; hands out each map once its last lump
// (GL lumps included) has gone by. Holds one pending map and the entry before it, whatever
// the directory's size.
class MapDetector {
 public:
  // The map that this entry closed, if any, until the next call. Asked of every entry of a
  // directory: nothing is built for the entries that close none.
  const FoundMap* add(std::uint64_t index, const DirectoryEntry& entry);
  // The map still open at the end of the directory, if any.
  std::optional<FoundMap> finish();

 private:
  enum class State { Outside, MapLumps, GlLumps, Textmap };
  // Moves the open map into closed_; whether it is a map.
  bool close();
  void begin(std::uint64_t index, const DirectoryEntry& entry, bool withHeader);

  State state_ = State::Outside;
  FoundMap current_;
  FoundMap closed_;
  std::uint64_t currentName_ = 0;  // the header's name, packed
  unsigned seenMapLumps_ = 0;      // one bit per classic map lump kind
  unsigned seenGlLumps_ = 0;       // one bit per GL lump kind
  std::optional<MapLump> previous_;
  bool previousIsMapLump_ = false;
};

}  // namespace veldrun::maps
