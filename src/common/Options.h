// The switches of the command line, read once before the first file.
#pragma once

namespace veldrun {

struct Options {
  bool fileSummary = false;    // -f
  bool levelSummary = false;   // -l
  bool listDirectory = false;  // -d
  bool namesOnly = false;      // -n
  bool noPause = false;        // -y
};

}  // namespace veldrun
