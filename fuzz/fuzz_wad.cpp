// libFuzzer target: one whole run of the program on fuzzed bytes taken as a WAD, the
// switches and the pager's keys chosen by the first bytes. Only the file and the
// console are doubles; options, walk, statistics, reports and pager are the program's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Driver.h"
#include "support/MemoryFiles.h"
#include "support/TestConsole.h"

namespace {

// Byte 0 picks the switches (bits 0-4) and the file's name (bits 5-7), bytes 1 to 3 are
// the keys the pager gets (then end of input); the rest is the file.
constexpr std::size_t switchByte = 0;
constexpr std::size_t keyBytes = 3;
constexpr std::size_t prefixSize = 1 + keyBytes;

std::vector<std::string> switchesFrom(unsigned char bits) {
  static constexpr const char* flags[] = {"-d", "-n", "-f", "-l", "-y"};
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < std::size(flags); ++i)
    if (bits & (1u << i)) arguments.emplace_back(flags[i]);
  if (arguments.empty()) arguments.emplace_back("+y");  // a switch, so no usage screen
  return arguments;
}

// Nothing from the file may reach the terminal as a control byte: the program's own are
// the line end and the pager's backspace.
void requireNoForeignControlBytes(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n' && byte != '\b') || byte == 0x7F) std::abort();
  }
}

// Names as a directory search may find them: control bytes, invalid UTF-8, characters
// inside and outside code page 437, one longer than any report field.
const std::string fileNames[] = {
    "FUZZ.WAD",
    "a\x1b[2J\x07b.wad",
    "bad\xff\xfe.wad",
    "caf\xc3\xa9.wad",
    "\xe6\x97\xa5.wad",
    "nl\nand\rcr.wad",
    std::string(230, 'x') + ".wad",
    "\x7f\x01.wad",
};
std::string wadFileName;
std::string_view wadBytes;

std::vector<std::string> findTheOneFile(const std::string&) { return {wadFileName}; }

std::unique_ptr<veldrun::platform::ReadableFile> openTheOneFile(const std::string& path) {
  if (path != wadFileName) return nullptr;
  return veldrun::test::memoryFile(std::string(wadBytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string prefix(input.substr(0, prefixSize));
  prefix.resize(prefixSize, '\0');
  wadBytes = input.substr(std::min(size, prefixSize));
  const auto switches = static_cast<unsigned char>(prefix[switchByte]);
  wadFileName = fileNames[switches >> 5];

  std::vector<std::string> arguments = switchesFrom(switches);
  arguments.push_back(wadFileName);
  veldrun::test::TestConsole console(prefix.substr(1, keyBytes));
  const veldrun::FileSystem files{findTheOneFile, openTheOneFile};
  // runProgram is the entry point's own code: processFile with the text reports, and the
  // catch of RunEnd that writes the fatal message.
  const int status = veldrun::runProgram(arguments, console, files);

  if (status != 0 && status != 1) std::abort();
  if (status == 1 && console.error.rfind("\nError: ", 0) != 0) std::abort();
  if (status == 0 && !console.error.empty()) std::abort();
  requireNoForeignControlBytes(console.output);
  requireNoForeignControlBytes(console.error);
  return 0;
}
