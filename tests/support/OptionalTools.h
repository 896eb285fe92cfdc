// The tools a test runs when they are installed (xmllint, zip, python3, the node builders ...).
// CI installs every one and says so with CI=true: there a test whose tool is missing fails;
// elsewhere it skips, saying which tool it lacks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/RealWads.h"

namespace veldrun::test {

// Whether path names no tool: empty, CMake's "<VARIABLE>-NOTFOUND", or no executable file.
bool toolMissing(const std::string& path);

// The path of the program found on PATH or in /usr/games (where Debian puts the source ports);
// "" when it is in neither.
std::string findTool(const std::string& name);

}  // namespace veldrun::test

// Ends the test when the tool at path is missing: a failure under CI, a skip elsewhere. what
// names the tool or its package in the message.
#define VELDRUN_NEED_TOOL(path, what)                                                              \
  do {                                                                                             \
    if (::veldrun::test::toolMissing(path)) {                                                      \
      if (::veldrun::test::runByCi()) FAIL() << (what) << " is not installed, and CI installs it"; \
      GTEST_SKIP() << (what) << " is not installed";                                               \
    }                                                                                              \
  } while (false)
