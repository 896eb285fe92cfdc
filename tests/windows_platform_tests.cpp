// The Windows platform layer: the path split with drives and both separators, the search
// that skips hidden, system and directory entries, UTF-16 names, and the standard streams
// when they are files: CR LF line ends, code page 437 bytes, the NUL device as input.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/windows/WideText.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun {
namespace {

using platform::windows::fromWide;
using platform::windows::toWide;

struct SplitCase {
  const char* pattern;
  const char* directory;
};

TEST(WindowsDirectoryPart, DriveThenEverythingUpToTheLastSeparator) {
  const SplitCase cases[] = {
      {"*.WAD", ""},
      {"MYWAD.WAD", ""},
      {"C:\\WADS\\*.WAD", "C:\\WADS\\"},
      {"C:*.WAD", "C:"},
      {"c:mywad.wad", "c:"},
      {"C:", "C:"},
      {"..\\WADS\\E?.WAD", "..\\WADS\\"},
      {"C:\\V1.1\\*.WAD", "C:\\V1.1\\"},
      {"\\*.WAD", "\\"},
      {"\\\\server\\share\\*.wad", "\\\\server\\share\\"},
      // The forward slash separates too, so the file is opened where it was found.
      {"C:/WADS/*.WAD", "C:/WADS/"},
      {"wads/e1\\*.wad", "wads/e1\\"},
      {"wads\\e1/*.wad", "wads\\e1/"},
      // Only an ASCII letter makes a drive.
      {"1:*.WAD", ""},
      {":*.WAD", ""},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(platform::folderPart(c.pattern), c.directory) << c.pattern;
}

TEST(WindowsWideText, RoundTripsEveryNameWindowsAllows) {
  struct Case {
    std::wstring utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {L"E1M1.WAD", "E1M1.WAD"},
      {L"\u00DCber.wad",
       "\xC3\x9C"
       "ber.wad"},
      {L"\u65E5\u672C.wad", "\xE6\x97\xA5\xE6\x9C\xAC.wad"},
      {L"\U0001F600.wad", "\xF0\x9F\x98\x80.wad"},
      // Unpaired surrogates keep their own three-byte forms.
      {std::wstring(L"a") + wchar_t(0xD800) + L"b",
       "a\xED\xA0\x80"
       "b"},
      {std::wstring(1, wchar_t(0xDC00)), "\xED\xB0\x80"},
      {std::wstring(L"x") + wchar_t(0xDBFF), "x\xED\xAF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fromWide(c.utf16), c.utf8) << c.utf8;
    EXPECT_EQ(toWide(c.utf8), c.utf16) << c.utf8;
  }
}

TEST(WindowsWideText, ABrokenByteBecomesTheReplacementCharacter) {
  EXPECT_EQ(toWide("a\xFF"
                   "b"),
            L"a\uFFFDb");
  EXPECT_EQ(toWide("\xC3"), L"\uFFFD");
  EXPECT_EQ(toWide("\xC0\x80"), L"\uFFFD\uFFFD");  // an overlong NUL
}

// The folder as UTF-8 with a separator at its end, as a pattern would hold it.
std::string patternFolder(const std::filesystem::path& folder, wchar_t separator) {
  std::wstring text = folder.wstring();
  std::replace(text.begin(), text.end(), L'\\', separator);
  return fromWide(text + separator);
}

void createFileWithAttributes(const std::filesystem::path& path, DWORD attributes, const std::string& bytes) {
  test::writeFile(path, bytes);
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes)) << path.string();
  // Wine keeps the DOS attributes in extended attributes of the Unix file. NORMAL is
  // no attribute of its own, only the absence of the others.
  const DWORD kept = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(::GetFileAttributesW(path.c_str()) & kept, kept)
      << "the file system does not keep DOS attributes: " << path.string();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowsSearch, OrdinaryFilesOnlyReadOnlyAndArchivedIncluded) {
  test::TemporaryFolder folder;
  createFileWithAttributes(folder / "plain.wad", FILE_ATTRIBUTE_NORMAL, "PWAD");
  createFileWithAttributes(folder / "readonly.wad", FILE_ATTRIBUTE_READONLY, "PWAD");
  createFileWithAttributes(folder / "archived.wad", FILE_ATTRIBUTE_ARCHIVE, "PWAD");
  createFileWithAttributes(folder / "hidden.wad", FILE_ATTRIBUTE_HIDDEN, "PWAD");
  createFileWithAttributes(folder / "system.wad", FILE_ATTRIBUTE_SYSTEM, "PWAD");
  createFileWithAttributes(folder / "both.wad", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, "PWAD");
  std::filesystem::create_directory(folder / "folder.wad");
  test::writeFile(folder / "other.txt", "PWAD");

  const std::vector<std::string> expected = {"archived.wad", "plain.wad", "readonly.wad"};
  for (const wchar_t separator : {L'\\', L'/'}) {
    const std::string directory = patternFolder(folder.path(), separator);
    EXPECT_EQ(sorted(platform::findMatchingFiles(directory + "*.WAD")), expected) << directory;
    // A name without wildcards is the same search, and a hidden one stays hidden.
    EXPECT_EQ(platform::findMatchingFiles(directory + "PLAIN.WAD"), std::vector<std::string>{"plain.wad"});
    EXPECT_TRUE(platform::findMatchingFiles(directory + "hidden.wad").empty());
    EXPECT_TRUE(platform::findMatchingFiles(directory + "folder.wad").empty());
  }
  // The entries "." and ".." are directories too.
  EXPECT_EQ(sorted(platform::findMatchingFiles(patternFolder(folder.path(), L'\\') + "*")),
            (std::vector<std::string>{"archived.wad", "other.txt", "plain.wad", "readonly.wad"}));
  EXPECT_TRUE(platform::findMatchingFiles(patternFolder(folder.path(), L'\\') + "nothing*.wad").empty());

  ::SetFileAttributesW((folder / "readonly.wad").c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can go
}

TEST(WindowsSearch, NamesAreFoundAsUtf8AndOpenedFromThere) {
  test::TemporaryFolder folder;
  const std::wstring names[] = {L"\u00DCber.wad", L"\u65E5\u672C.wad", L"caf\u00E9 level.wad"};
  for (const std::wstring& name : names) test::writeFile(folder.path() / name, "PWAD" + fromWide(name));

  for (const wchar_t separator : {L'\\', L'/'}) {
    const std::string directory = patternFolder(folder.path(), separator);
    const std::vector<std::string> found = sorted(platform::findMatchingFiles(directory + "*.wad"));
    std::vector<std::string> expected;
    for (const std::wstring& name : names) expected.push_back(fromWide(name));
    EXPECT_EQ(found, sorted(expected));
    for (const std::string& name : found) {
      // The path that the WAD is opened by: the pattern's directory part and the found name.
      const auto file = platform::openForReading(platform::folderPart(directory + "*.wad") + name);
      ASSERT_NE(file, nullptr) << name;
      char bytes[64] = {};
      const std::size_t got = file->readUpTo(4, bytes, sizeof bytes);
      EXPECT_EQ(std::string(bytes, got), name);
    }
  }
  EXPECT_EQ(platform::findMatchingFiles(patternFolder(folder.path(), L'\\') + "\xC3\x9C*"),
            std::vector<std::string>{"\xC3\x9C"
                                     "ber.wad"});
}

TEST(WindowsFile, ReadsAtSixtyFourBitPositions) {
  test::TemporaryFolder folder;
  test::writeFile(folder / "ten.wad", "0123456789");
  const auto file = platform::openForReading(patternFolder(folder.path(), L'\\') + "ten.wad");
  ASSERT_NE(file, nullptr);
  char bytes[32] = {};
  EXPECT_EQ(file->readUpTo(4, bytes, sizeof bytes), 6u);
  EXPECT_EQ(std::string(bytes, 6), "456789");
  EXPECT_EQ(file->readUpTo(10, bytes, sizeof bytes), 0u);
  // Past 4 GiB the high half of the position counts: this is not position 4.
  EXPECT_EQ(file->readUpTo((std::uint64_t{1} << 32) + 4, bytes, sizeof bytes), 0u);
  EXPECT_EQ(file->readUpTo(UINT64_MAX, bytes, sizeof bytes), 0u);

  EXPECT_EQ(platform::openForReading(patternFolder(folder.path(), L'\\') + "missing.wad"), nullptr);
  EXPECT_EQ(platform::openForReading(fromWide(folder.path().wstring())), nullptr);  // a folder
}

// Puts a file or device in place of one standard handle for the life of the object.
class StandardHandle {
 public:
  StandardHandle(DWORD which, HANDLE replacement) : which_(which), saved_(::GetStdHandle(which)) {
    ::SetStdHandle(which_, replacement);
  }
  ~StandardHandle() { ::SetStdHandle(which_, saved_); }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

HANDLE openFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WindowsConsoleStreams, RedirectedOutputIsCodePage437WithCrLf) {
  test::TemporaryFolder folder;
  const HANDLE output = openFile(folder / "out.txt", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error = openFile(folder / "err.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  ASSERT_NE(error, INVALID_HANDLE_VALUE);
  {
    StandardHandle swapOutput(STD_OUTPUT_HANDLE, output);
    StandardHandle swapError(STD_ERROR_HANDLE, error);
    platform::ConsoleStreams streams;
    streams.writeOutput("\xC9\xCD\xBB\n");
    streams.writeOutput("MAP01 \xFB -\n\n");
    streams.writeOutput("[Q to abort]\n\b \b");
    // A file gets its output in blocks, not line by line.
    EXPECT_EQ(test::readFile(folder / "out.txt"), "");
    streams.writeError("\nError: 'W\x9A.WAD' is not a WAD");
    // The error stream is not buffered.
    EXPECT_EQ(test::readFile(folder / "err.txt"), "\r\nError: 'W\x9A.WAD' is not a WAD");
    streams.flushOutput();
    EXPECT_EQ(test::readFile(folder / "out.txt"), "\xC9\xCD\xBB\r\nMAP01 \xFB -\r\n\r\n[Q to abort]\r\n\b \b");
    streams.writeOutput("tail");
  }
  EXPECT_EQ(test::readFile(folder / "out.txt"),
            "\xC9\xCD\xBB\r\nMAP01 \xFB -\r\n\r\n[Q to abort]\r\n\b \btail");  // flushed at the end
  ::CloseHandle(output);
  ::CloseHandle(error);
}

TEST(WindowsConsoleStreams, RedirectedInputGivesOneByteAKeyAndThenItsEnd) {
  test::TemporaryFolder folder;
  test::writeFile(folder / "keys", std::string("\0H\xE0q", 4));
  const HANDLE keys = openFile(folder / "keys", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(keys, INVALID_HANDLE_VALUE);
  {
    StandardHandle swapInput(STD_INPUT_HANDLE, keys);
    platform::ConsoleStreams streams;
    // Read as they come: the pager itself drops the byte after a 0, and 0xE0 from a
    // file is a byte like any other.
    EXPECT_EQ(streams.readKey(), 0);
    EXPECT_EQ(streams.readKey(), 'H');
    EXPECT_EQ(streams.readKey(), 0xE0);
    EXPECT_EQ(streams.readKey(), 'q');
    EXPECT_EQ(streams.readKey(), endOfInput);
    EXPECT_EQ(streams.readKey(), endOfInput);
  }
  ::CloseHandle(keys);
}

TEST(WindowsConsoleStreams, TheNulDeviceIsNoKeyboard) {
  const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  {
    StandardHandle swapInput(STD_INPUT_HANDLE, nul);
    platform::ConsoleStreams streams;
    EXPECT_EQ(streams.readKey(), endOfInput);
  }
  ::CloseHandle(nul);
}

TEST(WindowsConsoleStreams, WithoutAConsoleClearingWritesNothing) {
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen != INVALID_HANDLE_VALUE) {
    ::CloseHandle(screen);
    GTEST_SKIP() << "this test program has a console, which clearing would wipe";
  }
  test::TemporaryFolder folder;
  const HANDLE output = openFile(folder / "out.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  {
    StandardHandle swapOutput(STD_OUTPUT_HANDLE, output);
    platform::ConsoleStreams streams;
    streams.writeOutput("before\n");
    streams.clearScreen();
    streams.writeOutput("after\n");
  }
  EXPECT_EQ(test::readFile(folder / "out.txt"), "before\r\nafter\r\n");
  ::CloseHandle(output);
}

}  // namespace
}  // namespace veldrun
