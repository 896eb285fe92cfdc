// The level object of a record: one map found by its structure, with the facts of its
// analysis in the record's member order.
#pragma once

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The warning of a map whose lump runs past the end of the file: its facts are those read before.
std::string readFailureWarning(const maps::ReadFailure& failure);

void writeLevelObject(RecordWriter& writer, const maps::FoundMap& map, const maps::MapFacts& facts);

}  // namespace veldrun::probe
