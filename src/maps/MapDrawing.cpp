// Walking a map's things and lines for a picture.
#include "maps/MapDrawing.h"

#include <vector>

#include "maps/LumpRecords.h"
#include "maps/MapRecords.h"
#include "maps/MapRules.h"
#include "maps/PlayTally.h"
#include "maps/UdmfMapHandler.h"

namespace veldrun::maps {

namespace {

struct Vertex {
  double x, y;
};
struct Line {
  std::int64_t v1, v2, front, back, special;
  bool twoSided;
};

// What the lines need to be drawn, from either kind of map.
struct MapShape {
  MapRules rules;
  std::vector<Vertex> vertices;
  std::vector<std::int64_t> sideSectors;
  std::vector<bool> secretSectors;

  bool sideIsSecret(std::int64_t side) const {
    if (side < 0 || static_cast<std::uint64_t>(side) >= sideSectors.size()) return false;
    const std::int64_t sector = sideSectors[static_cast<std::size_t>(side)];
    return sector >= 0 && static_cast<std::uint64_t>(sector) < secretSectors.size() &&
           secretSectors[static_cast<std::size_t>(sector)];
  }
  void draw(const Line& line, MapDrawing& drawing) const {
    const auto known = [&](std::int64_t v) { return v >= 0 && static_cast<std::uint64_t>(v) < vertices.size(); };
    if (!known(line.v1) || !known(line.v2)) return;
    const Vertex& a = vertices[static_cast<std::size_t>(line.v1)];
    const Vertex& b = vertices[static_cast<std::size_t>(line.v2)];
    drawing.line(
        {a.x, a.y, b.x, b.y, line.twoSided, line.special, sideIsSecret(line.front) || sideIsSecret(line.back)});
  }
};

DrawnThing drawnThing(double x, double y, const SpawnedThing& spawned) {
  return {x, y, spawned.type, classifyThing(spawned.type), spawned.friendly};
}

// A TEXTMAP is read twice for its picture: first its things (drawn as they come) and what its
// lines need (vertices, sides, sectors), then its lines, each drawn as it comes. Its lines may
// come before their vertices, and holding them instead would cost memory with the map's size.
class UdmfDrawingHandler final : public udmf::Handler {
 public:
  enum class Pass { ThingsAndShape, Lines };
  UdmfDrawingHandler(MapShape& shape, MapDrawing& drawing, Pass pass) : shape_(shape), drawing_(drawing), pass_(pass) {}

  void globalAssignment(std::string_view key, const udmf::Value& value) override {
    if (pass_ == Pass::ThingsAndShape && key == "namespace" && value.kind == udmf::Value::Kind::String)
      shape_.rules = rulesForNamespace(value.text);
  }
  void beginBlock(std::string_view type) override {
    block_ = type;
    thing_ = SpawnedThing{};
    line_ = Line{-1, -1, -1, -1, 0, false};
    x_ = y_ = 0;
    sector_ = -1;
    special_ = 0;
    secret_ = false;
  }
  udmf::KeyChoice keysOf(std::string_view type) const override {
    // What each pass reads of each block: the first all but the lines, the second only them.
    static constexpr std::string_view thingKeys[] = {"x",      "y",      "type",   "skill1", "skill2", "skill3",
                                                     "skill4", "skill5", "single", "coop",   "dm",     "friend"};
    static constexpr std::string_view vertexKeys[] = {"x", "y"};
    static constexpr std::string_view sideKeys[] = {"sector"};
    static constexpr std::string_view sectorKeys[] = {"special", "secret"};
    static constexpr std::string_view lineKeys[] = {"v1", "v2", "sidefront", "sideback", "twosided", "special"};
    static constexpr udmf::KeyChoice noKeys = udmf::KeyChoice::only({});
    if (pass_ == Pass::Lines) return type == "linedef" ? udmf::KeyChoice::only(lineKeys) : noKeys;
    if (type == "thing") return udmf::KeyChoice::only(thingKeys);
    if (type == "vertex") return udmf::KeyChoice::only(vertexKeys);
    if (type == "sidedef") return udmf::KeyChoice::only(sideKeys);
    if (type == "sector") return udmf::KeyChoice::only(sectorKeys);
    return noKeys;
  }
  void blockAssignment(std::string_view key, const udmf::Value& value) override {
    if (key == "x")
      x_ = udmfNumber(value);
    else if (key == "y")
      y_ = udmfNumber(value);
    else if (block_ == "thing")
      applyUdmfThingKey(thing_, key, value);
    else if (key == "v1")
      line_.v1 = udmfInteger(value);
    else if (key == "v2")
      line_.v2 = udmfInteger(value);
    else if (key == "sidefront")
      line_.front = udmfInteger(value);
    else if (key == "sideback")
      line_.back = udmfInteger(value);
    else if (key == "twosided")
      line_.twoSided = udmfFlag(value);
    else if (key == "special")
      special_ = udmfInteger(value);
    else if (key == "sector")
      sector_ = udmfInteger(value);
    else if (key == "secret")
      secret_ = udmfFlag(value);
  }
  void endBlock() override {
    if (pass_ == Pass::Lines) {
      if (block_ == "linedef") {
        line_.special = special_;
        shape_.draw(line_, drawing_);
      }
    } else if (block_ == "thing") {
      drawing_.thing(drawnThing(x_, y_, thing_));
    } else if (block_ == "vertex") {
      shape_.vertices.push_back({x_, y_});
    } else if (block_ == "sidedef") {
      shape_.sideSectors.push_back(sector_);
    } else if (block_ == "sector") {
      shape_.secretSectors.push_back(secret_ || sectorIsSecret(shape_.rules, special_));
    }
    block_.clear();
  }
  void syntaxError(const std::string&) override {}
  bool listsSyntaxErrors() const override { return false; }

 private:
  MapShape& shape_;
  MapDrawing& drawing_;
  const Pass pass_;
  std::string block_;
  SpawnedThing thing_;
  Line line_{};
  double x_ = 0, y_ = 0;
  std::int64_t sector_ = -1, special_ = 0;
  bool secret_ = false;
};

std::optional<ReadFailure> failureAt(const MapLump& lump) { return ReadFailure{lumpNameBytes(lump.entry), lump.index}; }

template <std::size_t Size, typename Visit>
bool readAll(LumpRecords& records, const std::optional<MapLump>& lump, Visit&& visit) {
  return !lump || records.forEach<Size>(*lump, visit) != LumpRead::OutOfRange;
}

std::optional<ReadFailure> drawBinaryMap(platform::ReadableFile& file, const FoundMap& map, MapDrawing& drawing) {
  LumpRecords records(file);
  MapShape shape{rulesForFormat(map.format), {}, {}, {}};
  const bool hexen = map.format == MapFormat::Hexen;
  const auto thing = [&](const MapThing& t) {
    const SpawnedThing spawned = hexen ? spawnFromHexenFlags(t.type, t.flags) : spawnFromDoomFlags(t.type, t.flags);
    drawing.thing(drawnThing(t.x, t.y, spawned));
  };
  const bool thingsRead =
      hexen ? readAll<hexenThingSize>(records, map.things,
                                      [&](const unsigned char(&b)[hexenThingSize]) { thing(decodeHexenThing(b)); })
            : readAll<doomThingSize>(records, map.things,
                                     [&](const unsigned char(&b)[doomThingSize]) { thing(decodeDoomThing(b)); });
  if (!thingsRead) return failureAt(*map.things);
  if (!readAll<vertexSize>(records, map.vertexes, [&](const unsigned char(&b)[vertexSize]) {
        const MapVertex v = decodeVertex(b);
        shape.vertices.push_back({static_cast<double>(v.x), static_cast<double>(v.y)});
      }))
    return failureAt(*map.vertexes);
  if (!readAll<sidedefSize>(records, map.sidedefs, [&](const unsigned char(&b)[sidedefSize]) {
        shape.sideSectors.push_back(decodeSidedefSector(b));
      }))
    return failureAt(*map.sidedefs);
  if (!readAll<sectorSize>(records, map.sectors, [&](const unsigned char(&b)[sectorSize]) {
        shape.secretSectors.push_back(sectorIsSecret(shape.rules, decodeSector(b).special));
      }))
    return failureAt(*map.sectors);
  const auto line = [&](const MapLinedef& l) {
    const auto side = [](std::uint16_t s) { return s == noSide ? std::int64_t{-1} : std::int64_t{s}; };
    // Two-sided is the line flag 4 in both formats.
    shape.draw({l.v1, l.v2, side(l.right), side(l.left), l.special, (l.flags & 0x04) != 0}, drawing);
  };
  const bool linesRead =
      hexen ? readAll<hexenLinedefSize>(records, map.linedefs,
                                        [&](const unsigned char(&b)[hexenLinedefSize]) { line(decodeHexenLinedef(b)); })
            : readAll<doomLinedefSize>(records, map.linedefs,
                                       [&](const unsigned char(&b)[doomLinedefSize]) { line(decodeDoomLinedef(b)); });
  if (!linesRead) return failureAt(*map.linedefs);
  return std::nullopt;
}

}  // namespace

std::optional<ReadFailure> drawMap(platform::ReadableFile& file, const FoundMap& map, MapDrawing& drawing) {
  if (map.format == MapFormat::Doom64) return std::nullopt;  // its records are not Doom's: nothing is drawn
  if (map.format != MapFormat::Udmf || !map.textmap) return drawBinaryMap(file, map, drawing);
  if (!lumpEndsInFile(file, *map.textmap)) return failureAt(*map.textmap);
  MapShape shape{{MapRules::Specials::SecretKeyOnly, false}, {}, {}, {}};
  for (const auto pass : {UdmfDrawingHandler::Pass::ThingsAndShape, UdmfDrawingHandler::Pass::Lines}) {
    UdmfDrawingHandler handler(shape, drawing, pass);
    udmf::readTextmap(file, map.textmap->entry.filePos, map.textmap->entry.size, handler);
  }
  return std::nullopt;
}

}  // namespace veldrun::maps
