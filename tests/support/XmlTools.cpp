// xmllint and rsvg-convert for the tests of the pictures and the report page: running them, and
// XPath questions about an SVG or HTML file.
#include "support/XmlTools.h"

#include <cstdlib>

namespace veldrun::test {

const char* xmllintPath() { return VELDRUN_XMLLINT; }
const char* rsvgConvertPath() { return VELDRUN_RSVG_CONVERT; }

bool inContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

ProgramResult runTool(const char* executable, std::vector<std::string> arguments) {
  ProgramRun run;
  run.executable = executable;
  run.arguments = std::move(arguments);
  return runProgram(run);
}

ProgramResult xmllint(std::vector<std::string> arguments) { return runTool(xmllintPath(), std::move(arguments)); }

std::string xpath(const std::filesystem::path& file, const std::string& expression, bool html) {
  std::vector<std::string> arguments;
  if (html) arguments.push_back("--html");
  arguments.insert(arguments.end(), {"--xpath", expression, file.string()});
  std::string value = xmllint(arguments).output;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string countOf(const std::string& element) { return "count(//*[local-name()='" + element + "'])"; }

const std::string markCount = "count(//*[local-name()='g'][@class='h']/*[local-name()!='text'])";

}  // namespace veldrun::test
