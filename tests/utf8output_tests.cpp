// Standard output under a UTF-8 locale is the code page 437 output converted, byte for byte,
// including output that is plain ASCII and output long enough to be written in several blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cp437.h"
#include "support/RunProgram.h"

namespace veldrun {
namespace {

test::ProgramResult runWithLocale(const std::vector<std::string>& arguments, const std::string& locale) {
  test::ProgramRun run;
  run.arguments = arguments;
  run.environment = {{"LANG", locale}};
  return test::runProgram(run);
}

TEST(Utf8OutputTest, IsTheCodePageOutputConverted) {
  std::vector<std::string> manyFiles = {"-f", "-l", "-y"};
  for (int i = 0; i < 120; ++i) manyFiles.push_back(SAMPLE_WAD);  // well past one 64 KiB block
  const std::vector<std::vector<std::string>> cases = {
      {"-f", "-l", "-y", SAMPLE_WAD}, {"-d", "-y", SAMPLE_WAD}, {"-d", "-n", "-y", SAMPLE_WAD}, manyFiles};
  for (const auto& arguments : cases) {
    const test::ProgramResult cp437 = runWithLocale(arguments, "C");
    const test::ProgramResult utf8 = runWithLocale(arguments, "C.UTF-8");
    ASSERT_EQ(cp437.exitStatus, 0) << cp437.error;
    ASSERT_EQ(utf8.exitStatus, 0) << utf8.error;
    ASSERT_FALSE(cp437.output.empty());
    EXPECT_EQ(utf8.output, cp437ToUtf8(cp437.output)) << arguments[0] << " " << arguments.size();
  }
  const test::ProgramResult summary = runWithLocale({"-f", "-y", SAMPLE_WAD}, "C.UTF-8");
  EXPECT_NE(summary.output.find("\u2554\u2550"), std::string::npos);  // the box's top left corner
  EXPECT_NE(summary.output.find("\u221A"), std::string::npos);        // a set flag
}

}  // namespace
}  // namespace veldrun
