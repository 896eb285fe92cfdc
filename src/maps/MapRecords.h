// The records of the binary map lumps, each format with its own layout, and their decoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wad/WadFormat.h"

namespace veldrun::maps {

inline constexpr std::size_t doomThingSize = 10;
inline constexpr std::size_t hexenThingSize = 20;
inline constexpr std::size_t doomLinedefSize = 14;
inline constexpr std::size_t hexenLinedefSize = 16;
inline constexpr std::size_t sidedefSize = 30;
inline constexpr std::size_t vertexSize = 4;
inline constexpr std::size_t sectorSize = 26;

// No side: the sidedef number of a one-sided line's missing side.
inline constexpr std::uint16_t noSide = 0xFFFF;

struct MapThing {
  std::int16_t x = 0, y = 0, angle = 0;
  std::int16_t type = 0;
  std::uint16_t flags = 0;
  // Hexen format only.
  std::uint16_t tid = 0;
  std::int16_t height = 0;
  std::uint8_t special = 0;
  std::array<std::uint8_t, 5> args{};
};

struct MapLinedef {
  std::uint16_t v1 = 0, v2 = 0, flags = 0;
  std::uint16_t special = 0;           // Hexen format: one byte
  std::uint16_t tag = 0;               // Doom format only
  std::array<std::uint8_t, 5> args{};  // Hexen format only
  std::uint16_t right = noSide, left = noSide;
};

struct MapVertex {
  std::int16_t x = 0, y = 0;
};

struct MapSector {
  std::uint16_t special = 0;
  std::uint16_t tag = 0;
};

// The decoders are read for every record of a map: inline, so that a reader that needs two
// fields of a record decodes only those two.
inline std::int16_t signed16(const unsigned char* bytes) { return static_cast<std::int16_t>(readLittle16(bytes)); }

inline MapThing decodeDoomThing(const unsigned char (&bytes)[doomThingSize]) {
  MapThing thing;
  thing.x = signed16(bytes);
  thing.y = signed16(bytes + 2);
  thing.angle = signed16(bytes + 4);
  thing.type = signed16(bytes + 6);
  thing.flags = readLittle16(bytes + 8);
  return thing;
}

inline MapThing decodeHexenThing(const unsigned char (&bytes)[hexenThingSize]) {
  MapThing thing;
  thing.tid = readLittle16(bytes);
  thing.x = signed16(bytes + 2);
  thing.y = signed16(bytes + 4);
  thing.height = signed16(bytes + 6);
  thing.angle = signed16(bytes + 8);
  thing.type = signed16(bytes + 10);
  thing.flags = readLittle16(bytes + 12);
  thing.special = bytes[14];
  for (std::size_t i = 0; i < thing.args.size(); ++i) thing.args[i] = bytes[15 + i];
  return thing;
}

inline MapLinedef decodeDoomLinedef(const unsigned char (&bytes)[doomLinedefSize]) {
  MapLinedef line;
  line.v1 = readLittle16(bytes);
  line.v2 = readLittle16(bytes + 2);
  line.flags = readLittle16(bytes + 4);
  line.special = readLittle16(bytes + 6);
  line.tag = readLittle16(bytes + 8);
  line.right = readLittle16(bytes + 10);
  line.left = readLittle16(bytes + 12);
  return line;
}

inline MapLinedef decodeHexenLinedef(const unsigned char (&bytes)[hexenLinedefSize]) {
  MapLinedef line;
  line.v1 = readLittle16(bytes);
  line.v2 = readLittle16(bytes + 2);
  line.flags = readLittle16(bytes + 4);
  line.special = bytes[6];
  for (std::size_t i = 0; i < line.args.size(); ++i) line.args[i] = bytes[7 + i];
  line.right = readLittle16(bytes + 12);
  line.left = readLittle16(bytes + 14);
  return line;
}

inline MapVertex decodeVertex(const unsigned char (&bytes)[vertexSize]) {
  return {signed16(bytes), signed16(bytes + 2)};
}

inline MapSector decodeSector(const unsigned char (&bytes)[sectorSize]) {
  return {readLittle16(bytes + 22), readLittle16(bytes + 24)};
}

inline std::uint16_t decodeSidedefSector(const unsigned char (&bytes)[sidedefSize]) { return readLittle16(bytes + 28); }

}  // namespace veldrun::maps
