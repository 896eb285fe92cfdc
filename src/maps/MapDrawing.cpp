// Walking a map's things and lines for a picture.
#include "maps/MapDrawing.h"

#include <vector>

#include "maps/LumpRecords.h"
#include "maps/MapRecords.h"
#include "maps/MapRules.h"
#include "maps/MapShape.h"
#include "maps/PlayTally.h"
#include "maps/UdmfMapHandler.h"

namespace veldrun::maps {

namespace {

// Hands a map's things and then its lines to a MapDrawing. Binary maps pass through a MapShape:
// completeShape reads the lists not yet gathered, and drawShape turns them into drawing calls. A
// TEXTMAP is parsed twice by UdmfDrawingHandler, both passes sharing one LineEnds that the first
// fills and the second draws from, so their order is fixed. Both routes end in LineEnds::draw,
// which turns vertex and side numbers into positions and a secret flag.
struct Vertex {
  double x, y;
};

// What the lines need to be drawn, from either kind of map.
struct LineEnds {
  // Must be settled before secretSectors is filled, since each sector is judged once, as it is
  // appended.
  MapRules rules;
  std::vector<Vertex> vertices;
  // Indexed by sidedef number and holding sector numbers; -1 stands for a UDMF sidedef that names
  // no sector.
  std::vector<std::int64_t> sideSectors;
  std::vector<bool> secretSectors;

  // Follows side to sector to secret flag, checking both numbers because they come from the map's
  // data. With 5 sectors, a side that names sector 7 is simply not secret, and neither is side -1.
  bool sideIsSecret(std::int64_t side) const {
    if (side < 0 || static_cast<std::uint64_t>(side) >= sideSectors.size()) return false;
    const std::int64_t sector = sideSectors[static_cast<std::size_t>(side)];
    return sector >= 0 && static_cast<std::uint64_t>(sector) < secretSectors.size() &&
           secretSectors[static_cast<std::size_t>(sector)];
  }
  // A line from its vertices' numbers, its sides' numbers (-1: none), its special and whether
  // it is two-sided.
  void draw(std::int64_t v1, std::int64_t v2, std::int64_t front, std::int64_t back, std::int64_t special,
            bool twoSided, MapDrawing& drawing) const {
    const auto known = [&](std::int64_t v) { return v >= 0 && static_cast<std::uint64_t>(v) < vertices.size(); };
    // A line with an unknown vertex is dropped without a report; with 4 vertices, only numbers 0
    // to 3 are known.
    if (!known(v1) || !known(v2)) return;
    const Vertex& a = vertices[static_cast<std::size_t>(v1)];
    const Vertex& b = vertices[static_cast<std::size_t>(v2)];
    // One secret side is enough, so the border between a secret sector and an ordinary one is
    // marked too.
    drawing.line({a.x, a.y, b.x, b.y, twoSided, special, sideIsSecret(front) || sideIsSecret(back)});
  }
};

// Takes only the type and the friend flag from the spawn data: no thing is held back here for its
// skills or modes.
DrawnThing drawnThing(double x, double y, const SpawnedThing& spawned) {
  return {x, y, spawned.type, classifyThing(spawned.type), spawned.friendly};
}

// A TEXTMAP is read twice for its picture: first its things (drawn as they come) and what its
// lines need (vertices, sides, sectors), then its lines, each drawn as it comes. Its lines may
// come before their vertices, and holding them instead would cost memory with the map's size.
class UdmfDrawingHandler final : public udmf::Handler {
 public:
  enum class Pass { ThingsAndShape, Lines };
  UdmfDrawingHandler(LineEnds& shape, MapDrawing& drawing, Pass pass) : shape_(shape), drawing_(drawing), pass_(pass) {}

  void globalAssignment(std::string_view key, const udmf::Value& value) override {
    // The second pass can skip the namespace because sectors are judged in the first. A sector is
    // judged by the rules in force when its block ends, so the assignment affects only the sectors
    // after it.
    if (pass_ == Pass::ThingsAndShape && key == "namespace" && value.kind == udmf::Value::Kind::String)
      shape_.rules = rulesForNamespace(value.text);
  }
  // Resets every value, so that a key left out of this block doesn't inherit the previous block's.
  // The -1 defaults make a linedef without v1 or v2 undrawable and a missing side never secret.
  void beginBlock(std::string_view type) override {
    block_ = type;
    thing_ = SpawnedThing{};
    v1_ = v2_ = front_ = back_ = -1;
    twoSided_ = false;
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
    // A key that blockAssignment is to act on must also be listed here, under its block type and
    // in the pass that needs it.
    if (pass_ == Pass::Lines) return type == "linedef" ? udmf::KeyChoice::only(lineKeys) : noKeys;
    if (type == "thing") return udmf::KeyChoice::only(thingKeys);
    if (type == "vertex") return udmf::KeyChoice::only(vertexKeys);
    if (type == "sidedef") return udmf::KeyChoice::only(sideKeys);
    if (type == "sector") return udmf::KeyChoice::only(sectorKeys);
    return noKeys;
  }
  void blockAssignment(std::string_view key, const udmf::Value& value) override {
    // Things and vertices share x and y, so these are tested before the block type. After that,
    // things go their own way, and the remaining keys need no type check: only "special" belongs
    // to two kinds of block, linedef and sector, and both keep it in special_.
    if (key == "x")
      x_ = udmfNumber(value);
    else if (key == "y")
      y_ = udmfNumber(value);
    else if (block_ == "thing")
      applyUdmfThingKey(thing_, key, value);
    else if (key == "v1")
      v1_ = udmfInteger(value);
    else if (key == "v2")
      v2_ = udmfInteger(value);
    else if (key == "sidefront")
      front_ = udmfInteger(value);
    else if (key == "sideback")
      back_ = udmfInteger(value);
    else if (key == "twosided")
      twoSided_ = udmfFlag(value);
    else if (key == "special")
      special_ = udmfInteger(value);
    else if (key == "sector")
      sector_ = udmfInteger(value);
    else if (key == "secret")
      secret_ = udmfFlag(value);
  }
  // Acts only once the block is complete, as its keys may come in any order. Each vertex, sidedef
  // and sector appends exactly one element even when its keys are missing, because linedefs and
  // sidedefs refer to them by position.
  void endBlock() override {
    if (pass_ == Pass::Lines) {
      if (block_ == "linedef") shape_.draw(v1_, v2_, front_, back_, special_, twoSided_, drawing_);
    } else if (block_ == "thing") {
      drawing_.thing(drawnThing(x_, y_, thing_));
    } else if (block_ == "vertex") {
      shape_.vertices.push_back({x_, y_});
    } else if (block_ == "sidedef") {
      shape_.sideSectors.push_back(sector_);
    } else if (block_ == "sector") {
      // Either the explicit key or the special suffices: under the "doom" namespace, special 9
      // marks the sector without a secret key.
      shape_.secretSectors.push_back(secret_ || sectorIsSecret(shape_.rules, special_));
    }
    block_.clear();
  }
  // Syntax errors leave no trace in the drawing's result; drawMap reports only a lump that runs
  // past the file's end.
  void syntaxError(const std::string&) override {}
  bool listsSyntaxErrors() const override { return false; }

 private:
  LineEnds& shape_;
  MapDrawing& drawing_;
  const Pass pass_;
  std::string block_;
  SpawnedThing thing_;
  std::int64_t v1_ = -1, v2_ = -1, front_ = -1, back_ = -1;
  bool twoSided_ = false;
  double x_ = 0, y_ = 0;
  std::int64_t sector_ = -1, special_ = 0;
  bool secret_ = false;
};

// The index goes along because a name such as THINGS recurs for each map in a directory.
std::optional<ReadFailure> failureAt(const MapLump& lump) { return ReadFailure{lumpNameBytes(lump.entry), lump.index}; }

// Reads the lump's records into the shape's list, unless it was read already.
template <std::size_t Size, typename Decode, typename Record>
void readMissing(LumpRecords& records, const std::optional<MapLump>& lump, MapShape::Read& read,
                 std::vector<Record>& list, Decode&& decode) {
  // Lists already read, whole or cut off, stay as they are, so a partly gathered shape costs only
  // its missing lumps.
  if (read != MapShape::Read::Not) return;
  list.clear();
  // An absent lump counts as whole with an empty list. PastTheEnd therefore implies that the lump
  // exists, which drawShape relies on when it dereferences it. Records handed over before the cut
  // stay in the list.
  const bool whole = !lump || records.forEach<Size>(*lump, [&](const unsigned char(&b)[Size]) {
    list.push_back(decode(b));
  }) != LumpRead::OutOfRange;
  read = whole ? MapShape::Read::Whole : MapShape::Read::PastTheEnd;
}

}  // namespace

// The format picks the record layout for things (10 or 20 bytes) and linedefs (14 or 16); the
// other lumps are laid out alike in both.
void completeShape(platform::ReadableFile& file, const FoundMap& map, MapShape& shape) {
  LumpRecords records(file);
  shape.format = map.format;
  const bool hexen = map.format == MapFormat::Hexen;
  if (hexen)
    readMissing<hexenThingSize>(records, map.things, shape.thingsRead, shape.things,
                                [](const unsigned char(&b)[hexenThingSize]) { return decodeHexenThing(b); });
  else
    readMissing<doomThingSize>(records, map.things, shape.thingsRead, shape.things,
                               [](const unsigned char(&b)[doomThingSize]) { return decodeDoomThing(b); });
  readMissing<vertexSize>(records, map.vertexes, shape.verticesRead, shape.vertices,
                          [](const unsigned char(&b)[vertexSize]) { return decodeVertex(b); });
  readMissing<sidedefSize>(records, map.sidedefs, shape.sidesRead, shape.sideSectors,
                           [](const unsigned char(&b)[sidedefSize]) { return decodeSidedefSector(b); });
  readMissing<sectorSize>(records, map.sectors, shape.sectorsRead, shape.sectorSpecials,
                          [](const unsigned char(&b)[sectorSize]) { return decodeSector(b).special; });
  if (hexen)
    readMissing<hexenLinedefSize>(records, map.linedefs, shape.linesRead, shape.lines,
                                  [](const unsigned char(&b)[hexenLinedefSize]) { return decodeHexenLinedef(b); });
  else
    readMissing<doomLinedefSize>(records, map.linedefs, shape.linesRead, shape.lines,
                                 [](const unsigned char(&b)[doomLinedefSize]) { return decodeDoomLinedef(b); });
  // Set even when a lump was cut off: the failure is kept in that list's Read value.
  shape.gathered = true;
}

// The map must be the one the shape was gathered from, as its lumps name the failure.
std::optional<ReadFailure> drawShape(const MapShape& shape, const FoundMap& map, MapDrawing& drawing) {
  const bool hexen = shape.format == MapFormat::Hexen;
  // Drawn before any check, so the things read from a cut THINGS lump still appear.
  for (const MapThing& t : shape.things) {
    const SpawnedThing spawned = hexen ? spawnFromHexenFlags(t.type, t.flags) : spawnFromDoomFlags(t.type, t.flags);
    drawing.thing(drawnThing(t.x, t.y, spawned));
  }
  // The lines need every vertex, side and sector: without one of those lumps whole, none is drawn.
  const auto past = [](MapShape::Read read) { return read == MapShape::Read::PastTheEnd; };
  if (past(shape.thingsRead)) return failureAt(*map.things);
  if (past(shape.verticesRead)) return failureAt(*map.vertexes);
  if (past(shape.sidesRead)) return failureAt(*map.sidedefs);
  if (past(shape.sectorsRead)) return failureAt(*map.sectors);
  LineEnds ends{rulesForFormat(shape.format), {}, {}, {}};
  ends.vertices.reserve(shape.vertices.size());
  for (const MapVertex& v : shape.vertices)
    ends.vertices.push_back({static_cast<double>(v.x), static_cast<double>(v.y)});
  ends.sideSectors.assign(shape.sideSectors.begin(), shape.sideSectors.end());
  ends.secretSectors.reserve(shape.sectorSpecials.size());
  for (const std::uint16_t special : shape.sectorSpecials)
    ends.secretSectors.push_back(sectorIsSecret(ends.rules, special));
  // Without this mapping, 0xFFFF would be looked up as sidedef 65535 instead of meaning no side.
  const auto side = [](std::uint16_t s) { return s == noSide ? std::int64_t{-1} : std::int64_t{s}; };
  // Two-sided is the line flag 4 in both formats.
  for (const MapLinedef& l : shape.lines)
    ends.draw(l.v1, l.v2, side(l.right), side(l.left), l.special, (l.flags & 0x04) != 0, drawing);
  // Checked after the loop, unlike the other lumps: a cut LINEDEFS still gives the lines that were
  // read.
  if (past(shape.linesRead)) return failureAt(*map.linedefs);
  return std::nullopt;
}

std::optional<ReadFailure> drawMap(platform::ReadableFile& file, const FoundMap& map, MapDrawing& drawing) {
  if (map.format == MapFormat::Doom64) return std::nullopt;  // its records are not Doom's: nothing is drawn
  // A UDMF map without a TEXTMAP takes the binary route too, which keeps the dereferences of
  // textmap below valid.
  if (map.format != MapFormat::Udmf || !map.textmap) {
    MapShape shape;
    completeShape(file, map, shape);
    return drawShape(shape, map, drawing);
  }
  // Tested before parsing, so a cut TEXTMAP draws nothing at all, not even its things.
  if (!lumpEndsInFile(file, *map.textmap)) return failureAt(*map.textmap);
  // Until a namespace is read, no special makes a sector secret; only the secret key does.
  LineEnds shape{{MapRules::Specials::SecretKeyOnly, false}, {}, {}, {}};
  for (const auto pass : {UdmfDrawingHandler::Pass::ThingsAndShape, UdmfDrawingHandler::Pass::Lines}) {
    // Each pass gets a fresh handler; what the first learned survives in shape alone.
    UdmfDrawingHandler handler(shape, drawing, pass);
    udmf::readTextmap(file, map.textmap->entry.filePos, map.textmap->entry.size, handler);
  }
  return std::nullopt;
}

}  // namespace veldrun::maps
