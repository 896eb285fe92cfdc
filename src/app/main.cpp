// The entry point of veldrun.
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/PlatformConsole.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  veldrun::PlatformConsole console;
  return veldrun::runProgram(arguments, console, veldrun::platformFileSystem());
}
