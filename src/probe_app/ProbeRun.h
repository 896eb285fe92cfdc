// A whole run: the inputs found one by one, probed by N workers, the records written in
// input order with a bounded window of files in flight.
#pragma once

#include <functional>
#include <string_view>

#include "probe/FileRecord.h"
#include "probe_app/CommandLine.h"

namespace veldrun::probe {

struct RunStreams {
  std::function<void(std::string_view)> output;  // the records
  std::function<void(std::string_view)> error;   // messages and the meter
  bool errorIsTerminal = false;
};

// Returns the exit status: 0, or 1 when a record holds an error.
int runProbe(const ProbeSettings& settings, const ProbeFiles& files, const RunStreams& streams);

}  // namespace veldrun::probe
