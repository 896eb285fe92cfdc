// xmllint and rsvg-convert for the tests of the pictures and the report page: running them, and
// XPath questions about an SVG or HTML file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/OptionalTools.h"
#include "support/RunProgram.h"

namespace veldrun::test {

// The tools' paths as the build found them; empty or CMake's NOTFOUND when one is not installed.
const char* xmllintPath();
const char* rsvgConvertPath();

// Whether a test that needs the tool must stop: a missing tool fails under CI=true (which
// installs it) and skips elsewhere.
#define REQUIRE_TOOL(path)                                                                                   \
  do {                                                                                                       \
    if (::veldrun::test::toolMissing(path)) {                                                                \
      if (::veldrun::test::inContinuousIntegration()) FAIL() << #path " gives no tool: it is not installed"; \
      GTEST_SKIP() << #path " gives no tool: it is not installed";                                           \
    }                                                                                                        \
  } while (false)
bool inContinuousIntegration();

ProgramResult runTool(const char* executable, std::vector<std::string> arguments);
ProgramResult xmllint(std::vector<std::string> arguments);

// The value of an XPath expression over the file; elements are matched by local name, so the
// SVG namespace needs no prefix.
std::string xpath(const std::filesystem::path& file, const std::string& expression, bool html = false);
// "count(//*[local-name()='line'])" for "line".
std::string countOf(const std::string& element);
// The marks of things in a picture: the shapes in the things' group (the legend has its own).
extern const std::string markCount;

}  // namespace veldrun::test
