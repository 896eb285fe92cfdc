// The seam between the program and its operating system: files, directory search,
// the standard streams, the keyboard and the screen. One source file per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Console.h"
#include "platform/OutputFailure.h"

namespace veldrun::platform {

// A file opened for binary reading.
class ReadableFile {
 public:
  ReadableFile() = default;
  virtual ~ReadableFile() = default;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // Reads up to size bytes at an absolute position; returns how many it read, fewer
  // only at the end of the file or on an error.
  virtual std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) = 0;
  // The size, when it is known without asking (a regular file's, from its open), so that
  // a reader can make its buffers no larger than the file.
  virtual std::optional<std::uint64_t> knownSize() const { return std::nullopt; }
  // Why the last read that came back short did, in the system's words; empty when no read
  // failed or the file does not know.
  virtual std::string readFailure() const { return {}; }
};

// The words of the command line after the program's name, in the platform's own bytes:
// argv on POSIX, the UTF-16 command line as UTF-8 on Windows.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Opens a path in the platform's own bytes; nullptr when it cannot be opened.
std::unique_ptr<ReadableFile> openForReading(const std::string& path);

// The folder part of a pattern: everything up to and including its last separator
// (and a drive where the platform has drives). Empty for the current folder.
std::string folderPart(std::string_view pattern);

// The names, without directory, of the ordinary files that match a pattern, in the
// order of the search. Hidden files, directories and devices never match.
std::vector<std::string> findMatchingFiles(const std::string& pattern);

// The folder search of one run. A folder searched more than once in a run is read
// once more and then kept, so that thousands of names given one by one, as a shell expands
// a pattern, do not each read the whole folder again. The answers are those of
// findMatchingFiles for the folder as it was then.
class FolderSearch {
 public:
  FolderSearch();
  ~FolderSearch();
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;
  std::vector<std::string> findMatchingFiles(const std::string& pattern);

 private:
  struct Listings;
  std::unique_ptr<Listings> listings_;
};

// Case-insensitive wildcard match of one file name: "*" any run of characters, "?" one.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// A file name or argument from the platform as code page 437 text for display.
std::string displayText(std::string_view nativeText);

// The output character set: UTF-8 when the first non-empty one of LC_ALL, LC_CTYPE
// and LANG names it, the code page 437 bytes as they are otherwise. Always false on
// Windows, where the console takes wide characters and redirected output is code page 437.
bool localeWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// Standard output, the error stream, the keyboard and the screen of one run.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // Code page 437 text to standard output: line-buffered on a terminal, in blocks otherwise.
  void writeOutput(std::string_view cp437Text);
  // Code page 437 text to the error stream, unbuffered.
  void writeError(std::string_view cp437Text);
  void flushOutput();
  // Writes what is held and closes standard output, at the end of the run.
  void closeOutput();
  // The first write of standard output that failed: after it, nothing more is written there.
  const std::optional<OutputFailure>& outputFailure() const;
  // One key byte from standard input, without echo on a terminal; veldrun::endOfInput at its end.
  int readKey();
  // Erases the terminal and homes the cursor; nothing without a terminal.
  void clearScreen();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veldrun::platform
