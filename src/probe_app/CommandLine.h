// The probe's command line, read with CLI11: the settings of a run, or how to end it at once.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "probe/OutputFormat.h"

namespace veldrun::probe {

struct ProbeSettings {
  OutputFormat format = OutputFormat::JsonLines;
  bool lumps = false;
  bool recursive = false;
  unsigned jobs = 1;
  std::optional<bool> progress;          // as asked; none: on when the error stream is a terminal
  std::optional<std::string> svgFolder;  // --svg DIR: a picture of each map under DIR
  std::optional<std::string> iwad;       // --iwad PATH or "auto": the resources checked against it
  bool hash = false;                     // --hash: each file's digests
  std::vector<std::string> paths;
};

// A run that ends before any file: help or version on standard output (status 0), or a
// message and the usage on standard error (status 2).
struct EarlyExit {
  int status = 0;
  std::string output;
  std::string error;
};

// Reads the arguments after the program's name; defaultJobs is the count of hardware threads.
std::variant<ProbeSettings, EarlyExit> readCommandLine(const std::vector<std::string>& arguments, unsigned defaultJobs);

}  // namespace veldrun::probe
