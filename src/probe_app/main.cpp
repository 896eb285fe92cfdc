// veldrun-probe: the records of DOOM WAD files for programs, as JSON Lines, JSON or CSV.
#include <thread>
#include <variant>

#include "platform/Platform.h"
#include "platform/ProcessMemory.h"
#include "platform/StandardStreams.h"
#include "probe_app/CommandLine.h"
#include "probe_app/ProbeRun.h"

int main(int argc, char** argv) {
  using namespace veldrun;
  const auto settings =
      probe::readCommandLine(platform::commandLineArguments(argc, argv), std::thread::hardware_concurrency());
  if (const auto* early = std::get_if<probe::EarlyExit>(&settings)) {
    platform::writeOutputBytes(early->output);
    platform::writeErrorText(early->error);
    return early->status;
  }
  platform::shareAllocatorPools();  // the workers' freed buffers serve each other
  const probe::RunStreams streams{platform::writeOutputBytes, platform::writeErrorText,
                                  platform::errorStreamIsTerminal()};
  return probe::runProbe(std::get<probe::ProbeSettings>(settings), probe::platformProbeFiles(), streams);
}
