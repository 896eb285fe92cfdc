// The records of the binary map lumps, each format with its own layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

MapThing decodeDoomThing(const unsigned char (&bytes)[doomThingSize]);
MapThing decodeHexenThing(const unsigned char (&bytes)[hexenThingSize]);
MapLinedef decodeDoomLinedef(const unsigned char (&bytes)[doomLinedefSize]);
MapLinedef decodeHexenLinedef(const unsigned char (&bytes)[hexenLinedefSize]);
MapVertex decodeVertex(const unsigned char (&bytes)[vertexSize]);
MapSector decodeSector(const unsigned char (&bytes)[sectorSize]);
std::uint16_t decodeSidedefSector(const unsigned char (&bytes)[sidedefSize]);

}  // namespace veldrun::maps
