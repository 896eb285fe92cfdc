// veldrun-probe: the records of DOOM WAD files for programs, as JSON Lines, JSON or CSV.
#include <cstdlib>
#include <string>
#include <thread>
#include <variant>

#include "platform/OutputFolders.h"
#include "platform/Platform.h"
#include "platform/ProcessMemory.h"
#include "platform/StandardStreams.h"
#include "probe_app/CommandLine.h"
#include "probe_app/ProbeRun.h"

namespace {

// Output that cannot be written ends the run at once, from whichever thread wrote it: the
// records after it would be lost as well. A reader that has gone (a pipe closed with SIGPIPE
// ignored) wants nothing more, and is told nothing.
[[noreturn]] void endOnOutputFailure(const veldrun::platform::OutputFailure& failure) {
  if (!failure.brokenPipe)
    veldrun::platform::writeErrorText("veldrun-probe: error: cannot write standard output: " + failure.reason + "\n");
  veldrun::platform::removeUnfinishedFiles();
  std::_Exit(1);
}

void writeOutput(std::string_view bytes) {
  if (const auto failure = veldrun::platform::writeOutputBytes(bytes)) endOnOutputFailure(*failure);
}

int closedOutput(int status) {
  if (const auto failure = veldrun::platform::closeOutput()) endOnOutputFailure(*failure);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veldrun;
  platform::holdClosedStandardStreams();
  const auto settings =
      probe::readCommandLine(platform::commandLineArguments(argc, argv), std::thread::hardware_concurrency());
  if (const auto* early = std::get_if<probe::EarlyExit>(&settings)) {
    writeOutput(early->output);
    platform::writeErrorText(early->error);
    return closedOutput(early->status);
  }
  platform::shareAllocatorPools();  // the workers' freed buffers serve each other
  const probe::RunStreams streams{writeOutput, platform::writeErrorText, platform::errorStreamIsTerminal()};
  return closedOutput(probe::runProbe(std::get<probe::ProbeSettings>(settings), probe::platformProbeFiles(), streams));
}
