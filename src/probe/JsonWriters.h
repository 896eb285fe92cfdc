// The JSON formats: JSON Lines (one object a line) and JSON (one array, two-space indent),
// streamed through RapidJSON's Writer and PrettyWriter; no record is held as a document.
#pragma once

#include <memory>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

std::unique_ptr<RecordWriter> makeJsonLinesWriter(OutputSink& sink);
// firstRecord: whether this record opens the run's array.
std::unique_ptr<RecordWriter> makeJsonArrayWriter(OutputSink& sink, bool firstRecord);

// What the JSON array's run writes after its last record, or in place of any.
std::string_view jsonArrayClosing(bool anyRecord);

}  // namespace veldrun::probe
