// The entry point of veldrun.
#include "app/Driver.h"
#include "app/PlatformConsole.h"
#include "platform/Platform.h"

// Arguments and console are locals of main, so both outlive runProgram, whose result becomes the
// exit status.
int main(int argc, char** argv) {
  const auto arguments = veldrun::platform::commandLineArguments(argc, argv);
  veldrun::PlatformConsole console;
  return veldrun::runProgram(arguments, console, veldrun::platformFileSystem());
}
