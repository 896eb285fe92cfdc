// The real WADs of Debian's freedoom and freedm packages. CI installs them and says so with
// CI=true: there a test that needs a missing one fails; elsewhere it skips.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace veldrun::test {

// True when the environment variable CI is "true", as CI services set it.
bool runByCi();

// The lump names of a WAD's directory in order, each up to its first NUL. Records a test
// failure, and returns what it read, when the file is no WAD or its directory is cut short.
std::vector<std::string> lumpNamesOf(const std::filesystem::path& wad);

}  // namespace veldrun::test

// Ends the test when the WAD at path is not there: a failure in CI, a skip elsewhere.
#define VELDRUN_NEED_REAL_WAD(path)                                                                           \
  do {                                                                                                        \
    if (!std::filesystem::exists(path)) {                                                                     \
      if (::veldrun::test::runByCi()) FAIL() << (path) << " is missing, and CI installs freedoom and freedm"; \
      GTEST_SKIP() << (path) << " is not installed (Debian packages freedoom and freedm)";                    \
    }                                                                                                         \
  } while (false)
