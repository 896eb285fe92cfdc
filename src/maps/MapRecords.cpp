// Decoding the binary map records.
#include "maps/MapRecords.h"

#include "wad/WadFormat.h"

namespace veldrun::maps {

namespace {
// Decodes fixed-size binary map records by picking each field at its byte offset, little-endian.
// Positions, angles and thing types go through signed16, so bytes FE FF give -2; vertex, side and
// sector numbers stay unsigned, which keeps numbers above 32767 and the 0xFFFF of noSide intact.
std::int16_t signed16(const unsigned char* bytes) { return static_cast<std::int16_t>(readLittle16(bytes)); }
}  // namespace

// The Hexen-only fields keep their zero defaults.
MapThing decodeDoomThing(const unsigned char (&bytes)[doomThingSize]) {
  MapThing thing;
  thing.x = signed16(bytes);
  thing.y = signed16(bytes + 2);
  thing.angle = signed16(bytes + 4);
  thing.type = signed16(bytes + 6);
  thing.flags = readLittle16(bytes + 8);
  return thing;
}

// The leading tid shifts every shared field: x sits at byte 2, not 0.
MapThing decodeHexenThing(const unsigned char (&bytes)[hexenThingSize]) {
  MapThing thing;
  thing.tid = readLittle16(bytes);
  thing.x = signed16(bytes + 2);
  thing.y = signed16(bytes + 4);
  thing.height = signed16(bytes + 6);
  thing.angle = signed16(bytes + 8);
  thing.type = signed16(bytes + 10);
  thing.flags = readLittle16(bytes + 12);
  thing.special = bytes[14];
  // Five arguments fill bytes 15 to 19, the end of the record.
  for (std::size_t i = 0; i < thing.args.size(); ++i) thing.args[i] = bytes[15 + i];
  return thing;
}

MapLinedef decodeDoomLinedef(const unsigned char (&bytes)[doomLinedefSize]) {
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

// The special is a single byte here, followed by arguments in bytes 7 to 11; tag stays 0.
MapLinedef decodeHexenLinedef(const unsigned char (&bytes)[hexenLinedefSize]) {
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

MapVertex decodeVertex(const unsigned char (&bytes)[vertexSize]) { return {signed16(bytes), signed16(bytes + 2)}; }

// Skips the 22 bytes before the special.
MapSector decodeSector(const unsigned char (&bytes)[sectorSize]) {
  return {readLittle16(bytes + 22), readLittle16(bytes + 24)};
}

std::uint16_t decodeSidedefSector(const unsigned char (&bytes)[sidedefSize]) { return readLittle16(bytes + 28); }

}  // namespace veldrun::maps
