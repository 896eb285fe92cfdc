// Tests of the platform layer: patterns and file reads everywhere; the POSIX path split,
// directory search and locale rule where they apply (the Windows ones have tests of their own).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/Digests.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun::platform {
namespace {

using test::TemporaryFolder;
using test::writeFile;

// The published test vectors; the million a's go in uneven pieces, as a file's blocks do.
struct DigestCase {
  DigestKind kind;
  const char* empty;
  const char* abc;
  const char* millionAs;
};

class Digests : public testing::TestWithParam<DigestCase> {};

TEST_P(Digests, MatchTheTestVectors) {
  const auto digestOf = [&](const std::string& bytes, std::size_t piece) {
    Digest digest(GetParam().kind);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      digest.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    return digest.finishHex();
  };
  EXPECT_EQ(digestOf("", 1), GetParam().empty);
  EXPECT_EQ(digestOf("abc", 1), GetParam().abc);
  EXPECT_EQ(digestOf(std::string(1000000, 'a'), 65537), GetParam().millionAs);
  // One digest for input after input: each finish begins it again.
  Digest reused(GetParam().kind);
  reused.update("abc", 3);
  EXPECT_EQ(reused.finishHex(), GetParam().abc);
  EXPECT_EQ(reused.finishHex(), GetParam().empty);
  reused.update("abc", 3);
  EXPECT_EQ(reused.finishHex(), GetParam().abc);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Digests,
    testing::Values(DigestCase{DigestKind::Md5, "d41d8cd98f00b204e9800998ecf8427e", "900150983cd24fb0d6963f7d28e17f72",
                               "7707d6ae4e027c70eea2a935c2296f21"},
                    DigestCase{DigestKind::Sha1, "da39a3ee5e6b4b0d3255bfef95601890afd80709",
                               "a9993e364706816aba3e25717850c26c9cd0d89d", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
                    DigestCase{DigestKind::Sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
                               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<DigestCase>& info) {
      return std::string(info.param.kind == DigestKind::Md5    ? "md5"
                         : info.param.kind == DigestKind::Sha1 ? "sha1"
                                                               : "sha256");
    });

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const WildcardCase& c, std::ostream* out) {
  *out << test::quoted(c.pattern) << (c.matches ? " matches " : " does not match ") << test::quoted(c.name);
}

class Wildcard : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, Matches) {
  EXPECT_EQ(matchesWildcard(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    testing::Values(WildcardCase{"*.WAD", "doom2.wad", true}, WildcardCase{"*.wad", "DOOM2.WAD", true},
                    WildcardCase{"*.wad", "doom2.wad.bak", false}, WildcardCase{"*", "anything", true},
                    WildcardCase{"E?.WAD", "e1.wad", true}, WildcardCase{"E?.WAD", "e12.wad", false},
                    WildcardCase{"E?.WAD", "e.wad", false}, WildcardCase{"MYWAD.WAD", "mywad.wad", true},
                    WildcardCase{"MYWAD.WAD", "mywad.wa", false}, WildcardCase{"*a*b*c", "xaxxbxxc", true},
                    WildcardCase{"*a*b*c", "xaxxcxxb", false}, WildcardCase{"**", "", true},
                    WildcardCase{"", "x", false}, WildcardCase{"?.wad", "\xC3\xA9.wad", true},  // one character
                    WildcardCase{"\xC3\xA9*", "\xC3\x89.wad", false},                           // only ASCII folds
                    WildcardCase{"a\\b", "a\\b", true},  // a backslash is ordinary
                    WildcardCase{"[ab].wad", "a.wad", false}, WildcardCase{"[ab].wad", "[ab].wad", true}),
    [](const testing::TestParamInfo<WildcardCase>& info) {
      return test::caseName(info.param.pattern) + "__" + test::caseName(info.param.name);
    });

TEST(Wildcard, ManyStarsStayFast) {
  const std::string name(5000, 'a');
  EXPECT_FALSE(matchesWildcard("*a*a*a*a*a*a*a*a*a*a*b", name));
}

#ifndef _WIN32
struct SplitCase {
  const char* pattern;
  const char* directory;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << test::quoted(c.pattern) << " in " << test::quoted(c.directory);
}

class FolderPart : public testing::TestWithParam<SplitCase> {};

TEST_P(FolderPart, RunsToTheLastSlash) { EXPECT_EQ(folderPart(GetParam().pattern), GetParam().directory); }

INSTANTIATE_TEST_SUITE_P(Cases, FolderPart,
                         testing::Values(SplitCase{"*.WAD", ""}, SplitCase{"wads/*.wad", "wads/"},
                                         SplitCase{"/usr/share/games/doom/*.wad", "/usr/share/games/doom/"},
                                         SplitCase{"../wads/e?.wad", "../wads/"},
                                         SplitCase{"v1.1/*.wad", "v1.1/"},  // a dot does not disturb it
                                         SplitCase{"C:\\WADS\\*.WAD", ""},  // no drives, no backslashes
                                         SplitCase{"C:*.WAD", ""}, SplitCase{"dir/", "dir/"}),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                           return test::caseName(info.param.pattern);
                         });

TEST(FindMatchingFiles, OnlyVisibleRegularFilesInByteOrder) {
  TemporaryFolder folder;
  for (const char* name : {"b.wad", "A.WAD", "B.wad", "c.Wad", "a.wad", ".hidden.wad", "notes.txt", "\xC3\xA9.wad"})
    writeFile(folder / name, "PWAD");
  std::filesystem::create_directory(folder / "dir.wad");
  std::filesystem::create_symlink(folder / "b.wad", folder / "link.wad");
  std::filesystem::create_symlink(folder / "dir.wad", folder / "dirlink.wad");
  std::filesystem::create_symlink(folder / "missing", folder / "dangling.wad");
  ASSERT_EQ(mkfifo((folder / "fifo.wad").c_str(), 0600), 0);

  const std::string pattern = (folder.path() / "*.wad").string();
  // Byte order puts every upper-case letter before every lower-case one: B.wad before a.wad.
  const std::vector<std::string> expected = {"A.WAD", "B.wad", "a.wad", "b.wad", "c.Wad", "link.wad", "\xC3\xA9.wad"};
  EXPECT_EQ(findMatchingFiles(pattern), expected);
  EXPECT_EQ(findMatchingFiles((folder.path() / "B.WAD").string()), (std::vector<std::string>{"B.wad", "b.wad"}));
  EXPECT_TRUE(findMatchingFiles((folder.path() / ".hidden.wad").string()).empty());
  EXPECT_TRUE(findMatchingFiles((folder.path() / "dir.wad").string()).empty());
  EXPECT_TRUE(findMatchingFiles((folder.path() / "nowhere" / "*.wad").string()).empty());
}

TEST(FolderSearch, AnswersEveryPatternOfARunAsTheSearchDoes) {
  // The searched folder sits in one of the test's own, so that "../*" lists nothing that other
  // programs change meanwhile (as the system's temporary folder would be).
  TemporaryFolder outer;
  const std::filesystem::path folder = outer / "in";
  std::filesystem::create_directory(folder);
  writeFile(outer / "x.wad", "PWAD");
  for (const char* name : {"b.wad", "B.WAD", "B.wad", "a.wad", ".b.wad", "c.txt"}) writeFile(folder / name, "PWAD");
  std::filesystem::create_directory(folder / "d.wad");
  std::filesystem::create_symlink(folder / "a.wad", folder / "l.wad");
  const std::string in = folder.string() + "/";
  FolderSearch search;
  // The same directory again and again, as a shell's expansion gives it: literal names in
  // any case, wildcards, names that are folders, hidden or missing, and another directory.
  for (const std::string name : {"b.wad", "B.WAD", "b.WAD", "*.wad", "?.WAD", "d.wad", ".b.wad", "none.wad", "A.WAD",
                                 "l.wad", "*", "b.wad", "../*", "c.TXT"}) {
    const std::string pattern = in + name;
    EXPECT_EQ(search.findMatchingFiles(pattern), findMatchingFiles(pattern)) << name;
  }
  EXPECT_EQ(search.findMatchingFiles(in + "b.wad"), (std::vector<std::string>{"B.WAD", "B.wad", "b.wad"}));
  EXPECT_EQ(search.findMatchingFiles(in + "*.wad"),
            (std::vector<std::string>{"B.WAD", "B.wad", "a.wad", "b.wad", "l.wad"}));
  EXPECT_TRUE(search.findMatchingFiles(in + "missing/x.wad").empty());
  EXPECT_TRUE(search.findMatchingFiles(in + "missing/x.wad").empty());
}

TEST(FindMatchingFiles, WithoutFolderPartSearchesTheCurrentFolder) {
  TemporaryFolder folder;
  writeFile(folder / "here.wad", "PWAD");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const auto found = findMatchingFiles("*.WAD");
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, std::vector<std::string>{"here.wad"});
}

#endif  // _WIN32

TEST(ReadableFile, ReadsUpToTheEndAndNoFurther) {
  TemporaryFolder folder;
  writeFile(folder / "f", "0123456789");
  auto file = openForReading((folder / "f").string());
  ASSERT_TRUE(file);
  char buffer[16] = {};
  EXPECT_EQ(file->readUpTo(4, buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "456");
  EXPECT_EQ(file->readUpTo(8, buffer, 16), 2u);
  EXPECT_EQ(file->readUpTo(10, buffer, 1), 0u);
  EXPECT_EQ(file->readUpTo(0xFFFFFFFFFFFFFFF0ull, buffer, 16), 0u);  // no wrap to the start
  EXPECT_FALSE(openForReading((folder / "missing").string()));
}

// Opened with its status, a path tells the same as pathStatus: a file its size and its bytes,
// a folder and a missing path their kind (a folder opens on POSIX only; it is no file to read).
TEST(ReadableFile, OpenedWithStatusTellsWhatThePathIs) {
  TemporaryFolder folder;
  writeFile(folder / "f.wad", "0123456789");
  std::filesystem::create_directories(folder / "sub");
  OpenedPath file = openWithStatus((folder / "f.wad").string());
  ASSERT_TRUE(file.file);
  EXPECT_EQ(file.status.kind, PathKind::File);
  EXPECT_EQ(file.status.size, 10u);
  char buffer[4] = {};
  EXPECT_EQ(file.file->readUpTo(8, buffer, 4), 2u);
  // A regular file is read as large as its open found it, however it grows after.
  EXPECT_EQ(file.file->knownSize(), 10u);
  {
    std::ofstream more(folder / "f.wad", std::ios::binary | std::ios::app);
    more << "abcdef";
  }
  EXPECT_EQ(file.file->readUpTo(8, buffer, 4), 2u);
  EXPECT_EQ(file.file->readUpTo(10, buffer, 4), 0u);
  EXPECT_EQ(openWithStatus((folder / "sub").string()).status.kind, PathKind::Folder);
  const OpenedPath missing = openWithStatus((folder / "missing.wad").string());
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.status.kind, PathKind::Missing);
}

#ifndef _WIN32
TEST(ReadableFile, UnreadableFileDoesNotOpen) {
  TemporaryFolder folder;
  writeFile(folder / "locked.wad", "PWAD");
  writeFile(folder / "open.wad", "PWAD");
  std::filesystem::permissions(folder / "locked.wad", std::filesystem::perms::none);
  // Root reads every file: the check runs as an ordinary user, who must open the other one.
  const int status = test::runUnprivileged([&] {
    if (!openForReading((folder / "open.wad").string())) return 2;
    return openForReading((folder / "locked.wad").string()) ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "1: the unreadable file opened; 2: the readable one did not; 125: no change of user";
}

// What stands at a path that is no file to read, told at once with the system's reason: a FIFO
// is not waited on, a link loop is no missing file, a link to nothing is.
TEST(ReadableFile, PathsThatAreNoFileTellWhatTheyAreAndWhy) {
  TemporaryFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe.wad").c_str(), 0644), 0);
  std::filesystem::create_symlink("loop.wad", folder / "loop.wad");
  std::filesystem::create_symlink("nowhere.wad", folder / "dangling.wad");
  writeFile(folder / "file.wad", "PWAD");
  const struct {
    const char* name;
    PathKind kind;
    const char* reason;
  } cases[] = {
      {"pipe.wad", PathKind::Other, "not a regular file"},
      {"loop.wad", PathKind::Unreachable, "too many levels of symbolic links"},
      {"dangling.wad", PathKind::Missing, "no such file or directory"},
      {"file.wad/x.wad", PathKind::Missing, "not a directory"},
  };
  for (const auto& c : cases) {
    const OpenedPath opened = openWithStatus((folder / c.name).string());
    EXPECT_FALSE(opened.file) << c.name;
    EXPECT_EQ(opened.status.kind, c.kind) << c.name;
    EXPECT_EQ(opened.status.reason, c.reason) << c.name;
  }
  // In a listing, the links that lead nowhere are still there, and the FIFO is no file.
  const auto entries = listFolder(folder.path().string());
  ASSERT_TRUE(entries);
  std::map<std::string, PathKind> kinds;
  for (const FolderEntry& entry : *entries) kinds[entry.name] = entry.kind;
  EXPECT_EQ(kinds, (std::map<std::string, PathKind>{{"dangling.wad", PathKind::Missing},
                                                    {"file.wad", PathKind::File},
                                                    {"loop.wad", PathKind::Missing},
                                                    {"pipe.wad", PathKind::Other}}));
  // A listing that keeps some names holds only those, each of its true kind.
  const auto kept = listFolder(folder.path().string(), nullptr, [](std::string_view name) { return name[0] < 'm'; });
  ASSERT_TRUE(kept);
  kinds.clear();
  for (const FolderEntry& entry : *kept) kinds[entry.name] = entry.kind;
  EXPECT_EQ(kinds,
            (std::map<std::string, PathKind>{
                {"dangling.wad", PathKind::Missing}, {"file.wad", PathKind::File}, {"loop.wad", PathKind::Missing}}));
  std::string reason;
  EXPECT_FALSE(listFolder((folder / "file.wad").string(), &reason));
  EXPECT_EQ(reason, "not a directory");
}

struct LocaleCase {
  const char* lcAll;
  const char* lcCtype;
  const char* lang;
  bool utf8;
};

// A variable's value, or that it is not set.
std::string variableText(const char* value) { return value == nullptr ? "unset" : test::quoted(value); }

void PrintTo(const LocaleCase& c, std::ostream* out) {
  *out << "LC_ALL " << variableText(c.lcAll) << ", LC_CTYPE " << variableText(c.lcCtype) << ", LANG "
       << variableText(c.lang) << (c.utf8 ? ": UTF-8" : ": code page 437");
}

class Locale : public testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, FirstNonEmptyDecides) {
  const auto& c = GetParam();
  EXPECT_EQ(localeWantsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Locale,
    testing::Values(LocaleCase{nullptr, nullptr, nullptr, false}, LocaleCase{nullptr, nullptr, "C.UTF-8", true},
                    LocaleCase{nullptr, nullptr, "en_US.utf8", true}, LocaleCase{nullptr, nullptr, "de_DE.Utf-8", true},
                    LocaleCase{nullptr, nullptr, "C", false}, LocaleCase{nullptr, nullptr, "POSIX", false},
                    LocaleCase{nullptr, nullptr, "en_US.ISO-8859-1", false},
                    LocaleCase{"C", nullptr, "C.UTF-8", false},  // LC_ALL first
                    LocaleCase{"", "", "C.UTF-8", true},         // empty ones are skipped
                    LocaleCase{"", "en_US.UTF-8", "C", true},    // LC_CTYPE before LANG
                    LocaleCase{nullptr, "C", "en_US.UTF-8", false}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      const auto part = [](const char* value) {
        return value == nullptr ? std::string("unset") : test::caseName(value);
      };
      return part(info.param.lcAll) + "__" + part(info.param.lcCtype) + "__" + part(info.param.lang);
    });
#endif  // _WIN32

}  // namespace
}  // namespace veldrun::platform
