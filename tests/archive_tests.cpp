// Tests of the zip (PK3) reader: archives written by real zip tools at test time, hostile
// archives built byte by byte, truncated and damaged ones, the bounded reading, and member paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "archive/ArchiveLayout.h"
#include "archive/MemberPath.h"
#include "archive/ZipArchive.h"
#include "archive/ZipInMemory.h"
#include "platform/MemoryFile.h"
#include "platform/Platform.h"
#include "support/OptionalTools.h"
#include "support/WadBuilder.h"
#include "support/ZipBuilder.h"

namespace veldrun {
namespace {

using archive::MemberRead;
using archive::ZipArchive;
using archive::ZipMember;
using test::ZipBuilder;
using test::ZipEntry;

// The usual bound passed to zip.read; the expected texts spell it out, so 1048576 appears in one
// warning below and twice this, 2097152, in another. As a 64-bit value it also scales to the
// bounds of several MiB without a cast.
constexpr std::uint64_t oneMiB = 1024 * 1024;

// Content that deflate shrinks but not to nothing: a counter's text, line by line.
std::string sampleContent(std::size_t lines, const std::string& tag) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += tag + " line " + std::to_string(i * 7919 % 100003) + "\n";
  return text;
}

// A folder of its own for one test's files, removed afterwards; its name is unique, so two runs
// of the suite at once do not share it.
class TempFolder {
 public:
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }
  // Creates the folders above the file first, so a name such as maps/MAP07.wad can be written
  // straight away. The stream is a temporary that closes at the end of the statement, so the bytes
  // are on disk before a later run() starts a tool that reads them. Binary mode keeps newlines as
  // they are.
  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // Runs a shell command in the folder; its exit status.
  int run(const std::string& command) const {
    // The cd happens in the child shell, so the test process keeps its own working directory while
    // the command can use relative names. With && a failed cd also gives a nonzero status. Callers
    // compare the status with 0 only, as the other values depend on the system.
    return std::system(("cd '" + folder_.path().string() + "' && " + command).c_str());
  }

 private:
  test::TemporaryFolder folder_;
};

// A file of the platform, opened for the archive, and counting how it is read.
class CountingFile final : public platform::ReadableFile {
 public:
  explicit CountingFile(std::unique_ptr<platform::ReadableFile> file) : file_(std::move(file)) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    ++reads;
    // Records the size asked for, not the size delivered, so an oversized request shows even when
    // the file ends before it is filled.
    largestRead = std::max(largestRead, size);
    return file_->readUpTo(position, buffer, size);
  }
  // The counters are public and writable, so that a test can reset one between opening an archive
  // and reading a member and measure the two apart.
  std::size_t reads = 0;
  std::size_t largestRead = 0;

 private:
  std::unique_ptr<platform::ReadableFile> file_;
};

// Throws instead of using ASSERT, which works only in functions returning void; GoogleTest reports
// the exception as a failure of the running test. The caller must keep the returned file alive for
// as long as it reads from the archive opened on it.
std::unique_ptr<CountingFile> openFile(const std::filesystem::path& path) {
  auto file = platform::openForReading(path.string());
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return std::make_unique<CountingFile>(std::move(file));
}

// Opening gives either an archive or a message. On a message this records a failure with its text
// and then throws, because there is no archive to return and the test cannot go on. Tests that
// expect a refusal call ZipArchive::open themselves.
ZipArchive openOrFail(platform::ReadableFile& file, std::uint64_t size) {
  auto opened = ZipArchive::open(file, size);
  if (auto* message = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << "the archive does not open: " << *message;
    throw std::runtime_error(*message);
  }
  // The archive is moved out of the local variant; the file it was opened on stays with the
  // caller.
  return std::move(std::get<ZipArchive>(opened));
}

// Every member reads back without a warning as the expected bytes, in order.
void expectContents(const ZipArchive& zip, const std::vector<std::string>& expected) {
  // The counts must agree before the loop, which indexes the members by the positions of the
  // expected contents.
  ASSERT_EQ(zip.members().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MemberRead read = zip.read(zip.members()[i], oneMiB);
    ASSERT_TRUE(read.ok()) << read.warning;
    EXPECT_EQ(read.bytes.size(), expected[i].size()) << zip.members()[i].name;
    // Comparing inside EXPECT_TRUE reports a mismatch by the member's name; EXPECT_EQ would print
    // both contents, which may be hundreds of kilobytes.
    EXPECT_TRUE(read.bytes == expected[i]) << zip.members()[i].name;
  }
}

// Keeps the order of members(), so comparing the result with a list checks the order as well as
// the names.
std::vector<std::string> namesOf(const ZipArchive& zip) {
  std::vector<std::string> names;
  for (const ZipMember& member : zip.members()) names.push_back(member.name);
  return names;
}

// --- Archives written by real zip writers ---

// The writers are run through a POSIX shell; the Windows build reads the built archives only.
class RealZipWriters : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running at all, so no test of this fixture reaches
  // a shell command on Windows.
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "python3 and zip run on the POSIX build";
#endif
  }
};

// Covers both methods, a folder entry, nested folders and the same content stored under two names.
// The last member is a stored one behind deflated ones, so its position has to be right for its
// bytes to come out.
TEST_F(RealZipWriters, PythonZipfileStoredAndDeflatedMembersReadBack) {
  VELDRUN_NEED_TOOL(test::findTool("python3"), "python3");
  TempFolder folder;
  const std::string wad = "PWAD" + sampleContent(5000, "map");
  const std::string umapinfo = "map MAP01 { levelname = \"Test\" }\n";
  const std::string sprite = sampleContent(300, "sprite");
  folder.write("wad.bin", wad);
  folder.write("umapinfo.txt", umapinfo);
  folder.write("sprite.bin", sprite);
  // The third argument of z.write picks the method for that member; the folder entry has an empty
  // body and reads back as an empty string. The order of the calls is the order checked below.
  folder.write("make.py",
               "import zipfile\n"
               "with zipfile.ZipFile('test.pk3', 'w') as z:\n"
               "    z.write('wad.bin', 'maps/MAP01.wad', zipfile.ZIP_DEFLATED)\n"
               "    z.write('umapinfo.txt', 'UMAPINFO', zipfile.ZIP_STORED)\n"
               "    z.writestr('sprites/', '')\n"
               "    z.write('sprite.bin', 'sprites/TROOA1.lmp', zipfile.ZIP_DEFLATED)\n"
               "    z.write('wad.bin', 'maps/sub/MAP02.wad', zipfile.ZIP_STORED)\n");
  // Fatal, since without the archive everything below would fail for a reason that has nothing to
  // do with the reader.
  ASSERT_EQ(folder.run("python3 make.py"), 0);

  const auto file = openFile(folder / "test.pk3");
  const ZipArchive zip = openOrFail(*file, std::filesystem::file_size(folder / "test.pk3"));
  EXPECT_EQ(namesOf(zip), (std::vector<std::string>{"maps/MAP01.wad", "UMAPINFO", "sprites/", "sprites/TROOA1.lmp",
                                                    "maps/sub/MAP02.wad"}));
  const auto& members = zip.members();
  // Method 8 is deflate and method 0 is stored. Checking them, and the smaller size, proves that
  // the script really made both kinds, so that the contents read below come through both paths.
  EXPECT_EQ(members[0].method, 8);
  EXPECT_LT(members[0].compressedSize, wad.size());
  EXPECT_EQ(members[1].method, 0);
  EXPECT_TRUE(members[2].isFolder());
  expectContents(zip, {wad, umapinfo, "", sprite, wad});
}

// Three runs of zip add one member each to the same archive: a deflated one, one stored because of
// -0, and one piped in. The option -fz forces Zip64 records although the sizes would not need
// them, so the Zip64 path is tested with a small file.
TEST_F(RealZipWriters, InfoZipForcedZip64AndStreamedMemberReadBack) {
  VELDRUN_NEED_TOOL(test::findTool("zip"), "zip");
  TempFolder folder;
  const std::string big = sampleContent(20000, "zip64");
  const std::string small = "tiny\n";
  const std::string piped = sampleContent(50, "piped");
  folder.write("maps/MAP07.wad", big);
  folder.write("dehacked.deh", small);
  folder.write("piped.txt", piped);
  // The member from standard input gets a data descriptor: sizes after the data, the local
  // header's zero.
  ASSERT_EQ(folder.run("zip -q -fz test.pk3 maps/MAP07.wad && zip -q -fz -0 test.pk3 dehacked.deh && "
                       "zip -q -fz test.pk3 - < piped.txt"),
            0);
  std::ifstream in(folder / "test.pk3", std::ios::binary);
  // The extra parentheses around the first iterator keep the compiler from taking this line as the
  // declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // These two checks guard the test itself: if the tool wrote no Zip64 records, the members could
  // read back correctly without the Zip64 code having run.
  ASSERT_NE(bytes.find(std::string("PK\x06\x06", 4)), std::string::npos) << "zip -fz wrote no Zip64 end record";
  ASSERT_NE(bytes.find(std::string("PK\x06\x07", 4)), std::string::npos) << "zip -fz wrote no Zip64 locator";

  const auto file = openFile(folder / "test.pk3");
  const ZipArchive zip = openOrFail(*file, bytes.size());
  // zip names a member read from standard input "-", so that is the name to expect for the piped
  // text.
  EXPECT_EQ(namesOf(zip), (std::vector<std::string>{"maps/MAP07.wad", "dehacked.deh", "-"}));
  expectContents(zip, {big, small, piped});
  EXPECT_EQ(zip.members()[0].method, 8);
  EXPECT_EQ(zip.members()[1].method, 0);
}

// Opening reads the end and the central directory through a fixed buffer: few reads, none
// larger than the end-of-archive search, however many members there are.
TEST_F(RealZipWriters, ManyMembersOpenInFewBoundedReads) {
  VELDRUN_NEED_TOOL(test::findTool("python3"), "python3");
  TempFolder folder;
  folder.write("make.py",
               "import zipfile\n"
               "with zipfile.ZipFile('many.pk3', 'w', zipfile.ZIP_DEFLATED) as z:\n"
               "    for i in range(3000):\n"
               "        z.writestr('maps/M%04d.wad' % i, 'PWAD%d' % i)\n"
               "    z.writestr('big.lmp', bytes(i % 251 for i in range(3 * 1024 * 1024)))\n");
  ASSERT_EQ(folder.run("python3 make.py"), 0);
  const auto file = openFile(folder / "many.pk3");
  const ZipArchive zip = openOrFail(*file, std::filesystem::file_size(folder / "many.pk3"));
  ASSERT_EQ(zip.members().size(), 3001u);
  // About 190 KB of central directory: three buffers, the end search and the locator check.
  EXPECT_LE(file->reads, 8u);
  // Member i holds its own number, so a directory entry paired with the wrong data would show
  // here.
  EXPECT_EQ(zip.read(zip.members()[1234], oneMiB).bytes, "PWAD1234");

  const ZipMember& big = zip.members().back();
  // The member holds 3 MiB and the bound is 2 MiB, so the read is refused and gives no bytes, not
  // even the first part of them. The same member reads whole under the 4 MiB bound below.
  const MemberRead refused = zip.read(big, 2 * oneMiB);
  EXPECT_NE(refused.warning.find("above the bound of 2097152 bytes"), std::string::npos) << refused.warning;
  EXPECT_TRUE(refused.bytes.empty());
  // Forgets the reads made so far, so the check at the end covers the reading of this member
  // alone.
  file->largestRead = 0;
  const MemberRead read = zip.read(big, 4 * oneMiB);
  ASSERT_TRUE(read.ok()) << read.warning;
  ASSERT_EQ(read.bytes.size(), 3 * oneMiB);
  // The script wrote i % 251 at position i, so position 300 holds 49. The cast matters for values
  // above 127, which a signed char would hold as negative numbers.
  EXPECT_EQ(static_cast<unsigned char>(read.bytes[300]), 300 % 251);
  // The member is 3 MiB, yet no request may exceed 65536 bytes: the size of a read must not grow
  // with the size of a member.
  EXPECT_LE(file->largestRead, 64u * 1024);
}

// --- Broken containers: an error message, no members ---

struct BrokenCase {
  const char* what;
  std::function<std::string()> bytes;
  const char* messagePart;
};

// The base most cases damage: a local header of 30 bytes, a name of 14 and data of 8 put the
// central directory entry at offset 52. That entry is 46 + 14 = 60 bytes long, so the end record
// starts at 112.
std::string oneMember() { return ZipBuilder().stored("maps/MAP01.wad", "PWAD....").build(); }
// Holds only for archives that end with the end record itself, so not for ones with a comment or
// with bytes appended.
std::size_t endAt(const std::string& zip) { return zip.size() - test::endRecordSize; }

// GoogleTest finds this by the type of its argument and prints the case's description in place of
// the raw bytes of the struct. It has to stay in the namespace of BrokenCase to be found.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

class BrokenContainer : public ::testing::TestWithParam<BrokenCase> {};

// Each case must be refused by the check it aims at, so the message is compared and not just the
// refusal; otherwise an earlier check could hide that a later one is gone. The message must also
// fit on one line.
TEST_P(BrokenContainer, GivesOneLineMessage) {
  const std::string bytes = GetParam().bytes();
  platform::MemoryFile file(bytes);
  auto opened = ZipArchive::open(file, bytes.size());
  ASSERT_TRUE(std::holds_alternative<std::string>(opened)) << GetParam().what;
  const std::string& message = std::get<std::string>(opened);
  EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// The lambda at the end names the tests by index, case0 onwards, because the descriptions hold
// spaces and punctuation that test names may not have. Inserting a case in the middle therefore
// renames all those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContainer,
    ::testing::Values(
        BrokenCase{"empty file", [] { return std::string(); }, "too short"},
        BrokenCase{"a WAD, not a zip", [] { return std::string("PWAD") + std::string(100, '\0'); },
                   "no end of central directory"},
        BrokenCase{"end record cut off",
                   [] {
                     auto z = oneMember();
                     // Leaves the signature and 10 of the record's 22 bytes, so finding the
                     // signature is not enough to accept a record.
                     z.resize(endAt(z) + 10);
                     return z;
                   },
                   "no end of central directory"},
        BrokenCase{"comment longer than the file holds",
                   [] {
                     auto z = oneMember();
                     // Offset 20 of the end record is the length of its comment. It claims 500
                     // bytes where none follow, so this record does not count as one and the
                     // search ends as if there were none.
                     test::patch16(z, endAt(z) + 20, 500);
                     return z;
                   },
                   "no end of central directory"},
        BrokenCase{"central directory offset past the end",
                   [] {
                     auto z = oneMember();
                     // Points beyond the last byte while the directory's size stays right, so only
                     // a check of offset and size together against the file can catch it.
                     test::patch32(z, endAt(z) + test::endDirectoryOffset, z.size() + 100);
                     return z;
                   },
                   "runs past the records that end it"},
        BrokenCase{"central directory size past the end",
                   [] {
                     auto z = oneMember();
                     // The size 4294967040 is close to the top of 32 bits, so adding the offset to
                     // it in 32-bit arithmetic could wrap round to a small, plausible value.
                     test::patch32(z, endAt(z) + test::endDirectorySize, 0xFFFFFF00u);
                     return z;
                   },
                   "runs past the records that end it"},
        BrokenCase{"count far beyond the directory's size",
                   [] {
                     auto z = oneMember();
                     // Both counts are patched alike; with one of them left at 1 the archive would
                     // be refused for the difference instead. A thousand entries need at least
                     // 46000 bytes and the directory has 60.
                     test::patch16(z, endAt(z) + test::endEntriesOnDisk, 1000);
                     test::patch16(z, endAt(z) + test::endEntries, 1000);
                     return z;
                   },
                   "claims 1000 entries"},
        BrokenCase{"count one more than the entries there (the last runs past the directory)",
                   [] {
                     // The long names make the directory 2 * (46 + 60) = 212 bytes, enough room
                     // for three entries of the minimum 46. The count of 3 is therefore not ruled
                     // out by the size alone, and the refusal has to come while the entries are
                     // walked.
                     auto z = ZipBuilder().stored(std::string(60, 'a'), "1").stored(std::string(60, 'b'), "2").build();
                     test::patch16(z, endAt(z) + test::endEntriesOnDisk, 3);
                     test::patch16(z, endAt(z) + test::endEntries, 3);
                     return z;
                   },
                   "central directory entry 3 runs past the end of the central directory"},
        BrokenCase{"entry's name runs past the directory",
                   [] {
                     auto z = oneMember();
                     const std::size_t entry = z.find(std::string("PK\x01\x02", 4));
                     // Offset 28 of an entry is the length of its name. The entry has 14 bytes of
                     // name and claims 300, while its fixed part is still whole, so the check must
                     // include the variable parts.
                     test::patch16(z, entry + 28, 300);
                     return z;
                   },
                   "central directory entry 1 runs past the end of the central directory"},
        BrokenCase{"directory offset pointing into the data",
                   [] {
                     auto z = oneMember();
                     // Offset 4 plus the directory's 60 bytes still lies inside the file, so the
                     // range is acceptable and only the missing signature at the first entry gives
                     // it away.
                     test::patch32(z, endAt(z) + test::endDirectoryOffset, 4);
                     return z;
                   },
                   "no entry signature"},
        BrokenCase{"the two entry counts differ",
                   [] {
                     auto z = oneMember();
                     // Changes one of the two counts and leaves the other at 1, so they contradict
                     // each other.
                     test::patch16(z, endAt(z) + test::endEntriesOnDisk, 2);
                     return z;
                   },
                   "two different ways"},
        BrokenCase{"several disks",
                   [] {
                     auto z = oneMember();
                     // Offset 4 of the end record is the number of this disk, which is 0 for an
                     // archive in one piece.
                     test::patch16(z, endAt(z) + 4, 1);
                     return z;
                   },
                   "several disks"},
        BrokenCase{"Zip64 locator pointing past itself",
                   [] {
                     auto z = ZipBuilder().stored("a", "1").zip64End().build();
                     // The locator is the 20 bytes right before the end record, and the offset of
                     // the Zip64 record is at byte 8 of it. Only the lower half of that 64-bit
                     // offset is patched, giving 2147483647.
                     test::patch32(z, endAt(z) - 20 + 8, 0x7FFFFFFF);
                     return z;
                   },
                   "Zip64 end of central directory record is out of range"},
        BrokenCase{"Zip64 locator pointing at no record",
                   [] {
                     auto z = ZipBuilder().stored("a", "1").zip64End().build();
                     // Offset 0 lies inside the file but holds the local header of "a", so the
                     // range check passes and the signature check must refuse it.
                     test::patch32(z, endAt(z) - 20 + 8, 0);
                     return z;
                   },
                   "points at no Zip64 end"},
        BrokenCase{"Zip64 entry whose extra field is cut short",
                   [] {
                     ZipEntry entry{"big", "x", 0, 0, test::crc32Of("x"), 1, 1, std::nullopt, true};
                     auto z = ZipBuilder().add(entry).build();
                     const std::size_t entryAt = z.find(std::string("PK\x01\x02", 4));
                     // The entry's fixed part is 46 bytes and the name "big" is 3; the extra field
                     // begins there with a 2-byte identifier, so its size is at 51 from the start
                     // of the entry.
                     test::patch16(z, entryAt + 46 + 3 + 2, 8);  // the Zip64 field's own size: one value of three
                     return z;
                   },
                   "Zip64 extra field is too short"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// --- End record games that still open ---

TEST(EndRecordSearch, FindsTheRealRecordPastCommentsAndTrailingBytes) {
  // A comment holding what looks like an end record (its own comment empty) before more text.
  const std::string fake = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  // A search from the end meets the fake record first. Its comment is empty although "tail" still
  // follows, while the real record's comment reaches the last byte of the file.
  const std::string withFake = ZipBuilder().stored("a.txt", "alpha").comment("x" + fake + "tail").build();
  // 65535 bytes is the longest comment a 16-bit length can state, so the end record starts 65557
  // bytes before the end of the file, the farthest that the search has to reach for a record with
  // nothing after it.
  const std::string longComment = ZipBuilder().stored("a.txt", "alpha").comment(std::string(65535, 'c')).build();
  // Here not even the real record's comment reaches the end of the file, so demanding that it does
  // would refuse this archive. The three variants together rule out both that rule and simply
  // taking the last signature.
  const std::string trailing = ZipBuilder().stored("a.txt", "alpha").build() + "appended by some tool";
  for (const std::string& bytes : {withFake, longComment, trailing}) {
    platform::MemoryFile file(bytes);
    const ZipArchive zip = openOrFail(file, bytes.size());
    ASSERT_EQ(namesOf(zip), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(zip.read(zip.members()[0], 100).bytes, "alpha");
  }
}

TEST(EndRecordSearch, ReadsOwnZip64Records) {
  const std::string content = sampleContent(100, "z");
  ZipEntry entry{
      "maps/MAP01.wad", test::rawDeflate(content), 8, 0, test::crc32Of(content), 0, content.size(), std::nullopt, true};
  // The size is filled in afterwards because it is known only once the data is deflated; the entry
  // is created with 0 in its place.
  entry.compressedSize = entry.data.size();
  const std::string bytes = ZipBuilder().stored("first", "1").add(entry).zip64End().build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  ASSERT_EQ(zip.members().size(), 2u);
  EXPECT_EQ(zip.members()[1].uncompressedSize, content.size());
  // The first member takes a 30-byte local header, 5 bytes of name and 1 byte of data, so the
  // second one starts at 36. The entry leaves its offset empty, which lets the builder use the
  // true position.
  EXPECT_EQ(zip.members()[1].localHeaderOffset, 30u + 5 + 1);
  EXPECT_EQ(zip.read(zip.members()[1], oneMiB).bytes, content);
}

// --- Problems inside one member: a warning; the member after it stays readable ---

struct MemberCase {
  const char* what;
  std::function<ZipEntry()> entry;
  const char* warningPart;
};

// An entry whose sizes and checksum all match its data. Each case then falsifies one thing, so the
// warning can only come from that.
ZipEntry truthfulStored(const std::string& name, const std::string& content) {
  return {name, content, 0, 0, test::crc32Of(content), content.size(), content.size(), std::nullopt, false};
}
ZipEntry truthfulDeflated(const std::string& name, const std::string& content) {
  std::string packed = test::rawDeflate(content);
  // Taken before the string is moved into the entry: the values in the braces are evaluated from
  // left to right, so asking for the size there would ask a string already moved from.
  const std::uint64_t packedSize = packed.size();
  return {name, std::move(packed), 8, 0, test::crc32Of(content), packedSize, content.size(), std::nullopt, false};
}

void PrintTo(const MemberCase& c, std::ostream* out) { *out << c.what; }

class MemberProblem : public ::testing::TestWithParam<MemberCase> {};

// The damaged member stands first and a good one follows. Opening must succeed, reading the first
// must give a warning without bytes, and that failure must leave the second readable.
TEST_P(MemberProblem, WarnsAndTheNextMemberStaysReadable) {
  const std::string after = "the member after";
  const std::string bytes = ZipBuilder().add(GetParam().entry()).stored("next.txt", after).build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  ASSERT_EQ(zip.members().size(), 2u);
  const MemberRead bad = zip.read(zip.members()[0], oneMiB);
  EXPECT_FALSE(bad.ok()) << GetParam().what;
  EXPECT_TRUE(bad.bytes.empty());
  // rfind with position 0 matches only at the start of the string, so this checks that the warning
  // begins with the member's name. It holds for the names in this table, which have no control
  // bytes; those are shown changed.
  EXPECT_EQ(bad.warning.rfind("member '" + zip.members()[0].name + "': ", 0), 0u) << bad.warning;
  EXPECT_NE(bad.warning.find(GetParam().warningPart), std::string::npos) << bad.warning;
  const MemberRead good = zip.read(zip.members()[1], oneMiB);
  ASSERT_TRUE(good.ok()) << good.warning;
  EXPECT_EQ(good.bytes, after);
}

// In these cases the lie is in the central directory entry or in the data. Where a size is
// falsified it stays under the 1 MiB bound unless the bound is what the case is about, so that the
// intended check is reached. The tests are named by index, as in the table above.
INSTANTIATE_TEST_SUITE_P(Cases, MemberProblem,
                         ::testing::Values(MemberCase{"encrypted",
                                                      [] {
                                                        auto e = truthfulStored("secret.wad", "PWAD");
                                                        // Bit 0 of the flags marks an encrypted member; the
                                                        // data itself stays plain, so the flag alone must be
                                                        // enough to refuse it.
                                                        e.flags = 1;
                                                        return e;
                                                      },
                                                      "it is encrypted"},
                                           MemberCase{"bzip2",
                                                      [] {
                                                        auto e = truthfulStored("maps/MAP01.wad", "BZh91AY&SY");
                                                        e.method = 12;
                                                        return e;
                                                      },
                                                      "compression method 12 is neither"},
                                           MemberCase{
                                               "claims 4 GiB",
                                               [] {
                                                 auto e = truthfulDeflated("huge.wad", "PWAD");
                                                 // 4 << 30 is 4294967296, one more than 32 bits can
                                                 // hold, so the entry needs Zip64 to state it. The
                                                 // few bytes of real data do not matter, as the
                                                 // claimed size alone exceeds the bound.
                                                 e.uncompressedSize = 4ull << 30;
                                                 e.zip64 = true;
                                                 return e;
                                               },
                                               "its size of 4294967296 bytes is above the bound of 1048576 bytes"},
                                           MemberCase{"zip bomb: 4 MiB of zeros declaring 1000 bytes",
                                                      [] {
                                                        auto e =
                                                            truthfulDeflated("bomb.wad", std::string(4 * oneMiB, '\0'));
                                                        // The declared 1000 bytes are well under the bound,
                                                        // so the size check lets the member through. Only
                                                        // counting the output while inflating can stop it
                                                        // long before 4 MiB.
                                                        e.uncompressedSize = 1000;
                                                        return e;
                                                      },
                                                      "inflates past its declared size of 1000 bytes"},
                                           MemberCase{"inflates to fewer bytes than declared",
                                                      [] {
                                                        auto e = truthfulDeflated("short.wad", "PWAD0123456789");
                                                        // "PWAD0123456789" has 14 bytes and its checksum is
                                                        // right, so the shortfall against the declared 20
                                                        // has to be noticed by itself.
                                                        e.uncompressedSize = 20;
                                                        return e;
                                                      },
                                                      "inflates to 14 bytes, not the 20"},
                                           MemberCase{"stored sizes that lie (past the end)",
                                                      [] {
                                                        auto e = truthfulStored("lie.wad", "PWAD");
                                                        // Both sizes are changed together, as a difference
                                                        // between them is a case of its own below, and
                                                        // 100000 stays under the bound of 1048576.
                                                        e.compressedSize = e.uncompressedSize = 100000;
                                                        return e;
                                                      },
                                                      "run past the end of the archive"},
                                           MemberCase{"stored with two different sizes",
                                                      [] {
                                                        auto e = truthfulStored("two.wad", "PWAD");
                                                        // A stored member's two sizes must be equal; here
                                                        // the data has 4 bytes and the entry claims 3.
                                                        e.uncompressedSize = 3;
                                                        return e;
                                                      },
                                                      "differs from its size 3"},
                                           MemberCase{"CRC mismatch",
                                                      [] {
                                                        auto e = truthfulDeflated("crc.wad", "PWAD data");
                                                        // Flipping one bit makes the checksum differ for
                                                        // certain, while data and sizes stay right.
                                                        e.crc32 ^= 1;
                                                        return e;
                                                      },
                                                      "CRC-32 does not match"},
                                           MemberCase{"broken deflate data (reserved block type)",
                                                      [] {
                                                        auto e = truthfulDeflated("junk.wad", "PWAD");
                                                        // The first three bits of 0xFF announce a last block
                                                        // of type 3, which deflate reserves, so decoding
                                                        // fails at once. The compressed size is set to the
                                                        // new 8 bytes, so the range is not at fault.
                                                        e.data = std::string(8, '\xFF');
                                                        e.compressedSize = 8;
                                                        return e;
                                                      },
                                                      "deflate data is broken"},
                                           MemberCase{"deflate data cut short",
                                                      [] {
                                                        auto e = truthfulDeflated("cut.wad", sampleContent(200, "cut"));
                                                        // Only the claimed size is halved; the builder still
                                                        // gets the whole data, so the next member is not
                                                        // moved. The stream breaks off although more of it
                                                        // lies in the file.
                                                        e.compressedSize /= 2;
                                                        return e;
                                                      },
                                                      "ends before the stream does"},
                                           MemberCase{"local header out of range",
                                                      [] {
                                                        auto e = truthfulStored("far.wad", "PWAD");
                                                        // 0xFFFFFF00 is 4294967040. It stays below
                                                        // 0xFFFFFFFF, the value that in a zip entry says
                                                        // that the real offset is in the Zip64 field.
                                                        e.localHeaderOffset = 0xFFFFFF00u;
                                                        return e;
                                                      },
                                                      "local header at offset 4294967040 is out of range"},
                                           MemberCase{"local header offset pointing at no header",
                                                      [] {
                                                        auto e = truthfulStored("off.wad", "PWAD");
                                                        // Offset 1 is in range but one byte into the first
                                                        // local header, so the signature does not match
                                                        // there.
                                                        e.localHeaderOffset = 1;
                                                        return e;
                                                      },
                                                      "no local header at offset 1"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// --- One inflater per archive, reused from member to member ---

// What a member reads as: its bytes or its warning.
std::string outcome(const MemberRead& read) { return read.ok() ? "bytes:" + read.bytes : "warning:" + read.warning; }

// Whatever way a member's stream ended (past its declared size with input left over,
// broken, cut short, damaged), every member read after it from the same archive reads as
// it does from the archive opened afresh.
TEST(InflaterReuse, EveryMemberReadsAsFromAFreshArchiveWhateverWasReadBefore) {
  // Larger than the reading buffers on both sides, so that it ends with them and the window full.
  std::string large = sampleContent(20000, "large");
  std::uint32_t noise = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps without harm; the top byte of
  // each state is taken. Deflate can hardly shrink such bytes, so these 80000 keep the compressed
  // side large too, where the text before them would shrink.
  for (int i = 0; i < 80000; ++i) large += static_cast<char>((noise = noise * 1103515245u + 12345u) >> 24);
  auto bomb = truthfulDeflated("bomb.wad", std::string(4 * oneMiB, 'x'));
  // Inflating stops at the declared size with most of the 4 MiB still to come, so the decoder is
  // left in the middle of a stream. The bound in this test is 8 MiB, so it is not what refuses the
  // member.
  bomb.uncompressedSize = 1000;
  auto junk = truthfulDeflated("junk.wad", "PWAD");
  junk.data = std::string(8, '\xFF');
  junk.compressedSize = 8;
  auto cut = truthfulDeflated("cut.wad", sampleContent(2000, "cut"));
  cut.compressedSize /= 2;
  auto damaged = truthfulDeflated("crc.wad", sampleContent(50, "crc"));
  damaged.crc32 ^= 1;
  const std::string bytes = ZipBuilder()
                                .deflated("large.wad", large)
                                .add(bomb)
                                .deflated("small.txt", "a small member")
                                .add(junk)
                                .add(cut)
                                .stored("stored.txt", "a stored member")
                                .add(damaged)
                                .deflated("empty.txt", "")
                                .build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  const std::vector<ZipMember>& members = zip.members();
  ASSERT_EQ(members.size(), 8u);

  std::vector<std::string> fresh;
  for (const ZipMember& member : members)
    fresh.push_back(outcome(openOrFail(file, bytes.size()).read(member, 8 * oneMiB)));
  // The beginnings of the results, in the order of the members. Without this check the pairs below
  // could agree with each other and still all be wrong.
  const std::vector<std::string> expected = {"bytes:" + large,
                                             "warning:member 'bomb.wad': it inflates past its declared size",
                                             "bytes:a small member",
                                             "warning:member 'junk.wad': its deflate data is broken",
                                             "warning:member 'cut.wad': its deflate data ends before",
                                             "bytes:a stored member",
                                             "warning:member 'crc.wad': its CRC-32 does not match",
                                             "bytes:"};
  for (std::size_t i = 0; i < members.size(); ++i)
    EXPECT_EQ(fresh[i].rfind(expected[i], 0), 0u) << members[i].name << ": " << fresh[i].substr(0, 200);

  // Eight members give 64 ordered pairs, including each member read after itself.
  for (std::size_t before = 0; before < members.size(); ++before)
    for (std::size_t after = 0; after < members.size(); ++after) {
      // The result is dropped on purpose: this read matters only for the state it leaves in the
      // archive.
      zip.read(members[before], 8 * oneMiB);
      EXPECT_EQ(outcome(zip.read(members[after], 8 * oneMiB)), fresh[after])
          << members[after].name << " after " << members[before].name;
    }
}

// 100,000 members without Zip64: the end record's count says 34,464. The central
// directory's size and offset say where all of them are.
TEST(EndRecordSearch, ReadsEveryMemberPastACountThatWrapped) {
  ZipBuilder builder;
  // All members but the last are empty, which keeps the archive small; the text of the last one
  // proves that the reader got to the true end of the directory.
  for (int i = 0; i < 100000; ++i) builder.stored("m" + std::to_string(i), i == 99999 ? "last" : "");
  const std::string bytes = builder.build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  ASSERT_EQ(zip.members().size(), 100000u);
  EXPECT_EQ(zip.read(zip.members().back(), 100).bytes, "last");
  EXPECT_EQ(zip.warnings(), std::vector<std::string>{"the end of central directory counts 34464 entries, but the "
                                                     "central directory holds 100000 (all of them are read)"});
}

// Members whose bytes overlap are never read, however the entries point into each other;
// when they are most of the archive, it is no archive to read at all.
TEST(OverlappingMembers, AreRefusedAndMostlyOverlapsIsABrokenArchive) {
  const std::string content = sampleContent(1000, "o");
  ZipEntry inner = truthfulStored("inner", content.substr(100, 50));
  ZipBuilder builder;
  builder.stored("whole", content).stored("after", "after");
  // The data of "whole" starts at 30 + 5 = 35 and runs for thousands of bytes, so offset 100 falls
  // inside it.
  inner.localHeaderOffset = 100;  // a header of its own inside the data of "whole"
  const std::string bytes = builder.add(inner).stored("x", "x").stored("y", "y").build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  ASSERT_EQ(zip.members().size(), 5u);
  // Both sides of the overlap are refused, "whole" as well as "inner". The members beside them,
  // read after the loop, are not affected.
  for (const std::size_t refused : {0u, 2u}) {
    EXPECT_TRUE(zip.members()[refused].overlapsWith);
    const MemberRead read = zip.read(zip.members()[refused], oneMiB);
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.warning.find("its data overlap those of member"), std::string::npos) << read.warning;
  }
  EXPECT_EQ(zip.read(zip.members()[1], oneMiB).bytes, "after");
  EXPECT_EQ(zip.read(zip.members()[4], oneMiB).bytes, "y");

  // The same entry many times over: one member's data under every name.
  ZipBuilder bomb;
  bomb.deflated("maps/MAP01.wad", content);
  ZipEntry again = truthfulDeflated("maps/MAP01.wad", content);
  // Every further entry points at the local header of the first member. The data is cleared but
  // the compressed size kept, so each one claims the first member's bytes without adding its own.
  again.localHeaderOffset = 0;
  again.data.clear();
  // The loop adds 199 entries to the real one, which makes the 200 in the message.
  for (int i = 2; i <= 200; ++i) {
    again.name = "maps/MAP" + std::to_string(i) + ".wad";
    bomb.add(again);
  }
  const std::string bombBytes = bomb.build();
  platform::MemoryFile bombFile(bombBytes);
  auto opened = ZipArchive::open(bombFile, bombBytes.size());
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  EXPECT_EQ(std::get<std::string>(opened), "200 of its 200 members overlap another member's data");
}

TEST(MemberProblem, ControlBytesInANameDoNotBreakTheWarningLine) {
  // The newline and the byte 0x7F must each come out as one question mark. The encryption flag is
  // only there to bring about a warning that quotes the name.
  auto entry = truthfulStored("bad\nname\x7f.wad", "PWAD");
  entry.flags = 1;
  const std::string bytes = ZipBuilder().add(entry).build();
  platform::MemoryFile file(bytes);
  const ZipArchive zip = openOrFail(file, bytes.size());
  EXPECT_EQ(zip.read(zip.members()[0], oneMiB).warning, "member 'bad?name?.wad': it is encrypted");
}

// --- Every cut and every damaged byte: an error or warnings, never a crash or a lie ---

TEST(DamagedArchives, EveryTruncationAndByteChangeIsHandled) {
  const std::string original = ZipBuilder()
                                   .deflated("maps/MAP01.wad", sampleContent(40, "m"))
                                   .stored("UMAPINFO", "map MAP01 {}")
                                   .zip64End()
                                   .comment("c")
                                   .build();
  std::vector<std::string> variants;
  // Makes every proper prefix, from the empty file up to the archive without its last byte. That
  // last byte is the comment, so even the longest prefix has a record whose comment is cut off.
  for (std::size_t cut = 0; cut < original.size(); ++cut) variants.push_back(original.substr(0, cut));
  // Three values for each position. Where the byte already has that value the variant equals the
  // original, which does no harm: it simply opens.
  for (std::size_t at = 0; at < original.size(); ++at)
    for (const char value : {'\0', '\xFF', '\x7F'}) {
      std::string damaged = original;
      damaged[at] = value;
      variants.push_back(damaged);
    }
  std::size_t opened = 0, refused = 0;
  for (const std::string& bytes : variants) {
    platform::MemoryFile file(bytes);
    auto result = ZipArchive::open(file, bytes.size());
    if (std::holds_alternative<std::string>(result)) {
      ++refused;
      continue;
    }
    ++opened;
    const auto& zip = std::get<ZipArchive>(result);
    for (const ZipMember& member : zip.members()) {
      // The bound of 4096 is well above both contents, of which the larger has some 500 bytes, so
      // undamaged members still read.
      const MemberRead read = zip.read(member, 4096);
      if (read.ok()) {
        // The comparison is with the entry in this variant, not with the original content, because
        // the damage may have hit the size or the checksum in the directory itself.
        EXPECT_EQ(read.bytes.size(), member.uncompressedSize);
        EXPECT_EQ(test::crc32Of(read.bytes), member.crc32);
      } else {
        EXPECT_TRUE(read.bytes.empty());
      }
    }
  }
  // The cuts all lose the end record, so the archive opens only with the bytes changed.
  EXPECT_GT(opened, 0u);
  // There are as many prefixes as the archive has bytes, and each of them must be refused; changed
  // bytes may add to that number.
  EXPECT_GE(refused, original.size());
}

// --- Member paths ---

struct PathCase {
  const char* name;
  const char* folder;
  const char* topFolder;
  const char* stem;
  const char* extension;
  bool mapWad;
};

TEST(MemberPaths, SplitAsThePortsLookMembersUp) {
  // The rules the rows fix: a backslash separates like a slash, the last dot splits off the
  // extension, and a dot at the start of the name does not, so ".wad" is all stem. Case is kept in
  // the parts but ignored for a map WAD, which must lie directly in maps: "maps/sub/MAP02.wad" has
  // the right top folder and is still none.
  const PathCase cases[] = {
      {"maps/MAP01.wad", "maps", "maps", "MAP01", "wad", true},
      {"MAPS/e1m1.WAD", "MAPS", "MAPS", "e1m1", "WAD", true},
      {"maps/sub/MAP02.wad", "maps/sub", "maps", "MAP02", "wad", false},
      {"maps\\MAP03.wad", "maps", "maps", "MAP03", "wad", true},
      {"maps/MAP04.wad.bak", "maps", "maps", "MAP04.wad", "bak", false},
      {"maps/.wad", "maps", "maps", ".wad", "", false},
      {"maps/", "maps", "maps", "", "", false},
      {"MAP05.wad", "", "", "MAP05", "wad", false},
      {"UMAPINFO", "", "", "UMAPINFO", "", false},
      {"sprites/monsters/TROOA1.png", "sprites/monsters", "sprites", "TROOA1", "png", false},
  };
  for (const PathCase& c : cases) {
    const archive::MemberPath path = archive::splitMemberPath(c.name);
    EXPECT_EQ(path.folder, c.folder) << c.name;
    EXPECT_EQ(path.topFolder, c.topFolder) << c.name;
    EXPECT_EQ(path.stem, c.stem) << c.name;
    EXPECT_EQ(path.extension, c.extension) << c.name;
    EXPECT_EQ(archive::isMapWad(c.name), c.mapWad) << c.name;
  }
}

// The whole stem has to match, with any extension or none, so neither "zmapinfo" nor "mapinfo2"
// passes for "mapinfo". A slash anywhere, even a leading one with nothing before it, takes a
// member out of the root.
TEST(MemberPaths, RootMembersByStemInAnyCase) {
  EXPECT_TRUE(archive::isRootMember("umapinfo", "UMAPINFO"));
  EXPECT_TRUE(archive::isRootMember("UMAPINFO.txt", "umapinfo"));
  EXPECT_TRUE(archive::isRootMember("ZMapInfo.lmp", "zmapinfo"));
  EXPECT_TRUE(archive::isRootMember("DEHACKED.deh", "dehacked"));
  EXPECT_FALSE(archive::isRootMember("mapinfo/umapinfo.txt", "umapinfo"));
  EXPECT_FALSE(archive::isRootMember("/mapinfo", "mapinfo"));
  EXPECT_FALSE(archive::isRootMember("zmapinfo.txt", "mapinfo"));
  EXPECT_FALSE(archive::isRootMember("mapinfo2.txt", "mapinfo"));
  EXPECT_FALSE(archive::isRootMember("\xC9MAPINFO", "\xE9mapinfo"));  // only ASCII letters fold
}

// --- The layout of an archive, as GZDoom lays one out before it loads it ---

struct LayoutCase {
  const char* what;
  std::vector<std::string> names;  // in the central directory's order
  const char* stem;
  bool releaseZip;
  // "path:role" in load order, role one of o(rdinary), m(ap WAD), e(mbedded), w(rapped), n(ot loaded)
  std::vector<std::string> expected;
  const char* stripped;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.what; }

std::string laidOut(const archive::LaidOutMember& member) {
  // Indexed by the numeric value of the role, so the letters must follow the order in which the
  // enumeration declares its values; reordering that changes these results without a compile
  // error.
  static constexpr char roles[] = {'o', 'm', 'e', 'w', 'n'};
  return member.path + ":" + roles[static_cast<int>(member.role)];
}

class ArchiveLayouts : public testing::TestWithParam<LayoutCase> {};

// The members carry nothing but their names, so in these cases the layout has to follow from the
// names, the archive's stem and whether it is a release zip.
TEST_P(ArchiveLayouts, FollowGZDoomsOrderFolderAndEmbedding) {
  const LayoutCase& c = GetParam();
  std::vector<ZipMember> members;
  for (const std::string& name : c.names) {
    ZipMember member;
    member.name = name;
    members.push_back(member);
  }
  const archive::ArchiveLayout layout = archive::layOutArchive(members, {c.stem, c.releaseZip});
  std::vector<std::string> order;
  for (const archive::LaidOutMember& member : layout.loadOrder) {
    order.push_back(laidOut(member));
    // Each laid-out member still names its entry of the central directory.
    EXPECT_TRUE(members[member.index].name.ends_with(member.path.substr(member.path.find_last_of('/') + 1)));
  }
  EXPECT_EQ(order, c.expected);
  EXPECT_EQ(layout.strippedFolder, c.stripped);
}

// These tests take their names from the descriptions, which must therefore stay unique and be made
// of letters, digits and underscores. In the first row "decorate.txt" comes before "DEHACKED"
// because c sorts before h once case is ignored, and "alpha.wad" comes after both because it is
// embedded.
INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveLayouts,
    testing::Values(
        // PostProcessArchive sorts the members by their lower-cased names; embedded WADs load
        // after every member of the archive itself (FileSystem::AddFile).
        LayoutCase{"sorted_then_embedded",
                   {"Zeta.wad", "maps/MAP01.wad", "DEHACKED", "alpha.wad", "decorate.txt"},
                   "mod",
                   false,
                   {"decorate.txt:o", "DEHACKED:o", "maps/MAP01.wad:m", "alpha.wad:e", "Zeta.wad:e"},
                   ""},
        // FindCommonFolder strips the one folder that holds everything when a definition lump
        // (here MAPINFO) is under it; CheckEmbedded then sees the WAD at the root.
        LayoutCase{"common_folder_with_a_definition_lump",
                   {"MyMod/mapinfo.txt", "MyMod/maps/MAP01.wad", "MyMod/extra.wad"},
                   "release",
                   false,
                   {"mapinfo.txt:o", "maps/MAP01.wad:m", "extra.wad:e"},
                   "MyMod/"},
        // Without one, the folder stays: its WAD is in a subfolder, which no port loads.
        LayoutCase{"common_folder_without_a_definition_lump",
                   {"stuff/readme.txt", "stuff/x.wad"},
                   "release",
                   true,
                   {"stuff/readme.txt:o", "stuff/x.wad:n"},
                   ""},
        // IsFileInFolder: a WAD in the folder named as the archive's own stem is embedded.
        LayoutCase{"wad_in_the_folder_of_the_archives_stem",
                   {"MyMod/readme.txt", "mymod/x.WAD", "other/y.wad"},
                   "MyMod",
                   false,
                   {"MyMod/readme.txt:o", "other/y.wad:n", "mymod/x.WAD:e"},
                   ""},
        // A member at the root keeps every folder; macOS resource forks and folders are no members.
        LayoutCase{"root_member_keeps_folders_and_forks_are_skipped",
                   {"__MACOSX/._x.wad", "maps/", "maps/sub/MAP02.wad", "top.wad", "a/__MACOSX/b"},
                   "mod",
                   false,
                   {"maps/sub/MAP02.wad:n", "top.wad:e"},
                   ""},
        // A release zip's root archives are read as archives; in a PK3, or deeper, they are not.
        LayoutCase{"release_zip_wraps_its_root_archives",
                   {"mod.pk3", "Mod.IPK3", "mod.pke", "inner.zip", "mod.pk7", "sub/deep.pk3", "mod.txt"},
                   "mod",
                   true,
                   {"mod.pk7:n", "mod.txt:o", "sub/deep.pk3:n", "inner.zip:w", "Mod.IPK3:w", "mod.pk3:w", "mod.pke:w"},
                   ""},
        LayoutCase{"pk3_does_not_wrap", {"mod.pk3", "inner.zip"}, "mod", false, {"inner.zip:n", "mod.pk3:n"}, ""},
        // CheckEmbedded wants the first ".wad" to end the name.
        LayoutCase{"only_a_name_ending_in_wad_is_one",
                   {"x.wad.txt", "y.wadx", "a.wad.wad"},
                   "mod",
                   false,
                   {"a.wad.wad:n", "x.wad.txt:o", "y.wadx:o"},
                   ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ZipInMemory, ReadsAnArchiveFromItsBytes) {
  const std::string inner = ZipBuilder().deflated("maps/MAP01.wad", sampleContent(300, "map")).build();
  auto opened = archive::ZipInMemory::open(inner);
  ASSERT_TRUE(std::holds_alternative<archive::ZipInMemory>(opened));
  // A reference into the variant, so it is valid only as long as opened is.
  const ZipArchive& zip = std::get<archive::ZipInMemory>(opened).archive();
  ASSERT_EQ(zip.members().size(), 1u);
  EXPECT_EQ(zip.read(zip.members()[0], oneMiB).bytes, sampleContent(300, "map"));
  // Cuts off the 22 bytes of the end record, so the directory is still there but nothing says
  // where; opening must give a message and not an archive.
  auto broken = archive::ZipInMemory::open(inner.substr(0, inner.size() - 22));
  EXPECT_TRUE(std::holds_alternative<std::string>(broken));
}

TEST(ZipInMemory, ASplitArchiveGivesTheMessageTheProbeKnowsItBy) {
  std::string bytes = ZipBuilder().stored("a", "a").build();
  test::patch16(bytes, bytes.size() - test::endRecordSize + 4, 1);  // the number of this disk
  auto opened = archive::ZipInMemory::open(bytes);
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  // The whole message is compared with the shared constant, not a part of it as in the table of
  // broken containers, because code that recognises this case by the constant needs the exact
  // text.
  EXPECT_EQ(std::get<std::string>(opened), archive::severalDisksMessage);
}

}  // namespace
}  // namespace veldrun
