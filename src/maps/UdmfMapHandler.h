// The meaning of a UDMF TEXTMAP for the probe: its namespace, things, lines, sides, vertices and sectors.
#pragma once

#include <cstdint>
#include <string>

#include "maps/MapTally.h"
#include "udmf/UdmfReader.h"

namespace veldrun::maps {

class UdmfMapHandler final : public udmf::Handler {
 public:
  explicit UdmfMapHandler(MapTally& tally) : tally_(tally) {}

  void globalAssignment(std::string_view key, const udmf::Value& value) override;
  void beginBlock(std::string_view type) override;
  udmf::KeyChoice keysOf(std::string_view type) const override;
  void blockAssignment(std::string_view key, const udmf::Value& value) override;
  void endBlock() override;
  void syntaxError(const std::string& message) override;
  bool listsSyntaxErrors() const override;
  // After the reading: how many syntax errors went unlisted, as one warning.
  void finish();

 private:
  enum class Block { Other, Thing, Linedef, Sidedef, Vertex, Sector };
  MapTally& tally_;
  Block block_ = Block::Other;
  SpawnedThing thing_;
  std::int64_t special_ = 0;
  bool secret_ = false;
  double x_ = 0, y_ = 0;
  unsigned errors_ = 0;
};

// The fields of a UDMF block the probe and the drawing both read.
bool udmfFlag(const udmf::Value& value);
double udmfNumber(const udmf::Value& value);
std::int64_t udmfInteger(const udmf::Value& value);
// skill1 ... skill5, single, coop, dm, friend into a thing's spawn conditions; false for other keys.
bool applyUdmfThingKey(SpawnedThing& thing, std::string_view key, const udmf::Value& value);

}  // namespace veldrun::maps
