// UDMF blocks into the map's tally.
#include "maps/UdmfMapHandler.h"

#include <cmath>

namespace veldrun::maps {

namespace {
// A TEXTMAP full of errors would otherwise grow the warnings without bound.
constexpr unsigned errorWarningLimit = 10;
}  // namespace

bool udmfFlag(const udmf::Value& value) { return value.isTrue(); }

// Strings, keywords, infinities and NaN all become 0, so a coordinate that reaches the tally is
// finite.
double udmfNumber(const udmf::Value& value) {
  if (value.kind == udmf::Value::Kind::Integer) return static_cast<double>(value.integer);
  if (value.kind == udmf::Value::Kind::Float && std::isfinite(value.number)) return value.number;
  return 0;
}

// 7.9 gives 7 and -7.9 gives -7. The bound on floats lies well inside 64 bits, which keeps the
// cast defined; anything else that is not an integer gives 0.
std::int64_t udmfInteger(const udmf::Value& value) {
  if (value.kind == udmf::Value::Kind::Integer) return value.integer;
  // A float where an integer belongs, as some editors write: its whole part, held in range.
  if (value.kind == udmf::Value::Kind::Float && std::isfinite(value.number) && std::fabs(value.number) < 9.0e15)
    return static_cast<std::int64_t>(value.number);
  return 0;
}

// The result tells whether the key was known, not whether its value made sense: a known key with a
// value of the wrong kind still returns true.
bool applyUdmfThingKey(SpawnedThing& thing, std::string_view key, const udmf::Value& value) {
  static constexpr std::string_view skills[] = {"skill1", "skill2", "skill3", "skill4", "skill5"};
  // A false value clears the bit, so when a key is repeated in a block the last one decides.
  const auto set = [&](unsigned& bits, unsigned bit) {
    if (udmfFlag(value))
      bits |= bit;
    else
      bits &= ~bit;
  };
  // The bit follows the position in the list: skill3 is at index 2 and sets 4.
  for (unsigned i = 0; i < std::size(skills); ++i)
    if (key == skills[i]) return set(thing.skills, 1u << i), true;
  if (key == "single") return set(thing.modes, modeBit(PlayMode::Single)), true;
  if (key == "coop") return set(thing.modes, modeBit(PlayMode::Coop)), true;
  if (key == "dm") return set(thing.modes, modeBit(PlayMode::Deathmatch)), true;
  if (key == "friend") return thing.friendly = udmfFlag(value), true;
  if (key == "type") {
    const std::int64_t type = udmfInteger(value);
    // A number beyond 32 bits becomes type 0 instead of being cut down to some other thing's type.
    thing.type = (type < INT32_MIN || type > INT32_MAX) ? 0 : static_cast<std::int32_t>(type);
    return true;
  }
  return false;
}

void UdmfMapHandler::globalAssignment(std::string_view key, const udmf::Value& value) {
  if (key == "namespace" && value.kind == udmf::Value::Kind::String) tally_.setNamespace(value.text);
}

void UdmfMapHandler::beginBlock(std::string_view type) {
  // Every field starts afresh, since a block may leave keys out and would otherwise inherit the
  // values of the block before it.
  thing_ = SpawnedThing{};
  special_ = 0;
  secret_ = false;
  x_ = y_ = 0;
  if (type == "thing")
    block_ = Block::Thing;
  else if (type == "linedef")
    block_ = Block::Linedef;
  else if (type == "sidedef")
    block_ = Block::Sidedef;
  else if (type == "vertex")
    block_ = Block::Vertex;
  else if (type == "sector")
    block_ = Block::Sector;
  else
    block_ = Block::Other;
}

namespace {
// What blockAssignment reads of each block; a sidedef is only counted.
constexpr std::string_view thingKeys[] = {"special", "type",   "skill1", "skill2", "skill3", "skill4",
                                          "skill5",  "single", "coop",   "dm",     "friend"};
constexpr std::string_view specialKeys[] = {"special", "secret"};
constexpr std::string_view vertexKeys[] = {"x", "y"};
constexpr udmf::KeyChoice thingChoice = udmf::KeyChoice::only(thingKeys);
constexpr udmf::KeyChoice specialChoice = udmf::KeyChoice::only(specialKeys);
constexpr udmf::KeyChoice vertexChoice = udmf::KeyChoice::only(vertexKeys);
constexpr udmf::KeyChoice noKeys = udmf::KeyChoice::only({});
}  // namespace

// Answers from block_, so beginBlock must have run for this block. A key that blockAssignment
// comes to handle has to be added to these lists too.
udmf::KeyChoice UdmfMapHandler::keysOf(std::string_view) const {
  switch (block_) {
    case Block::Thing: return thingChoice;
    case Block::Linedef:
    case Block::Sector: return specialChoice;
    case Block::Vertex: return vertexChoice;
    case Block::Sidedef:
    case Block::Other: break;
  }
  return noKeys;
}

void UdmfMapHandler::blockAssignment(std::string_view key, const udmf::Value& value) {
  switch (block_) {
    case Block::Thing:
      // A thing's special is held beside thing_, since applyUdmfThingKey does not know the key;
      // endBlock hands over both together.
      if (key == "special")
        special_ = udmfInteger(value);
      else
        applyUdmfThingKey(thing_, key, value);
      break;
    case Block::Linedef:
    case Block::Sector:
      if (key == "special")
        special_ = udmfInteger(value);
      else if (key == "secret")
        secret_ = udmfFlag(value);
      break;
    case Block::Vertex:
      if (key == "x")
        x_ = udmfNumber(value);
      else if (key == "y")
        y_ = udmfNumber(value);
      break;
    case Block::Sidedef:
    case Block::Other: break;
  }
}

// The tally hears of a block only here, once its keys are all in, because they may come in any
// order. A sidedef needs no fields and is counted by its block alone.
void UdmfMapHandler::endBlock() {
  switch (block_) {
    case Block::Thing: tally_.spawnedThing(thing_, special_); break;
    case Block::Linedef: tally_.linedef(special_, std::nullopt); break;
    case Block::Sidedef: tally_.sidedefs(1); break;
    case Block::Vertex: tally_.vertex(x_, y_); break;
    case Block::Sector: tally_.sector(special_, secret_); break;
    case Block::Other: break;
  }
  // An assignment or a second end arriving outside a block then does nothing.
  block_ = Block::Other;
}

void UdmfMapHandler::syntaxError(const std::string& message) {
  // Every error is counted, even those not listed, as finish needs the full number.
  ++errors_;
  // The reader's messages name the TEXTMAP and the line already.
  if (errors_ <= errorWarningLimit) tally_.warn(message);
}

// Asks about the next error, hence the strict comparison: after 9 errors the tenth will still be
// listed, after 10 the next will not.
bool UdmfMapHandler::listsSyntaxErrors() const { return errors_ < errorWarningLimit; }

// 13 errors give 10 warnings and then "3 more"; exactly 10 add nothing. Call it once, since each
// call would warn again.
void UdmfMapHandler::finish() {
  if (errors_ > errorWarningLimit)
    tally_.warn(std::to_string(errors_ - errorWarningLimit) + " more UDMF syntax errors");
}

}  // namespace veldrun::maps
