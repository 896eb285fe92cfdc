// Tests of the text model: code page 437 literals, the conversions at the edges, packed
// names and the level state record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "common/AsciiCase.h"
#include "common/ControlCharacters.h"
#include "common/Cp437.h"
#include "common/MemoryBudget.h"
#include "common/MessageText.h"
#include "common/PackedName.h"
#include "common/RunEnd.h"
#include "common/Utf8.h"
#include "support/CaseNames.h"
#include "text/FlagMarks.h"

namespace veldrun {
namespace {

TEST(Cp437Literal, BoxCharactersBecomeSingleBytes) {
  constexpr auto box = cp437<"╔═╗║╚╝╟─╢╤╧│┘╪√">;
  const std::string expected = "\xC9\xCD\xBB\xBA\xC8\xBC\xC7\xC4\xB6\xD1\xCF\xB3\xD9\xD8\xFB";
  EXPECT_EQ(std::string(box.data()), expected);
  EXPECT_EQ(box.size(), expected.size() + 1);  // and its terminator
}

TEST(Cp437Literal, FlagMarksAreDashAndCheckMark) {
  EXPECT_EQ(flagMark(false), '-');
  EXPECT_EQ(static_cast<unsigned char>(flagMark(true)), 0xFB);
}

// Every message shows a name the same way, whichever layer made it: quoted, each control
// character as "?" (a NUL too, which must not cut the name), the rest as it is.
TEST(MessageText, ANameIsQuotedWithItsControlsAsQuestionMarks) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"MAP01.wad", "'MAP01.wad'"},
      {std::string("a\0b", 3), "'a?b'"},
      {"\x1b[2Jx\x7f", "'?[2Jx?'"},
      {"tab\there\r\n",
       "'tab?here?"
       "?'"},
      {"C1 \xC2\x85 and \xC2\x9F", "'C1 ? and ?'"},
      {"kept: \xC2\xA0 \xC3\xA9 \xE2\x94\x80 it's", "'kept: \xC2\xA0 \xC3\xA9 \xE2\x94\x80 it's'"},
      {"cut \xC2", "'cut \xC2'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedName(c.name), c.shown) << c.name;
}

TEST(Cp437Table, EveryUpperHalfCodePointIsDistinctAndRoundTrips) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t codePoint = cp437UpperHalf[byte - 0x80];
    EXPECT_EQ(cp437ByteOf(codePoint), byte) << std::hex << byte;
  }
  EXPECT_EQ(cp437UpperHalf[0xC9 - 0x80], U'\u2554');
  EXPECT_EQ(cp437UpperHalf[0xFB - 0x80], U'\u221A');
  EXPECT_EQ(cp437UpperHalf[0xFF - 0x80], U'\u00A0');
}

TEST(Cp437ToUtf8, AsciiStaysAndUpperHalfBecomesUtf8) {
  EXPECT_EQ(cp437ToUtf8("MAP01 \xFB\n\b"), "MAP01 \u221A\n\b");
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  EXPECT_EQ(cp437ToUtf8("\x80\x9E\xE0\xFF"), "Ç₧α\u00A0");
}

// Each length's first and last code point, and a surrogate, which only Windows names carry.
TEST(Utf8, EveryLengthOfSequenceIsWrittenAsItIsRead) {
  const struct {
    char32_t codePoint;
    std::string_view utf8;
  } cases[] = {
      {U'\0', std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xED\xA0\x80"},
  };
  for (const auto& c : cases) {
    std::string written;
    appendUtf8(written, c.codePoint);
    EXPECT_EQ(written, c.utf8) << std::hex << static_cast<unsigned>(c.codePoint);
    char32_t read = 0;
    const bool surrogate = c.codePoint == 0xD800;
    EXPECT_EQ(decodeUtf8(c.utf8, 0, read, Surrogates::Allowed), c.utf8.size())
        << std::hex << static_cast<unsigned>(c.codePoint);
    EXPECT_EQ(read, c.codePoint) << std::hex << static_cast<unsigned>(c.codePoint);
    EXPECT_EQ(decodeUtf8(c.utf8, 0, read), surrogate ? 0 : c.utf8.size())
        << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

// A byte that begins no sequence is one U+FFFD, and the walk goes on at the byte after it.
TEST(Utf8, AWalkShowsEachBadByteAsOneReplacementCharacter) {
  std::string seen;
  forEachUtf8Character(
      "a\xE2\x82"
      "b\xC3\xA9\xFF",
      [&](std::string_view sequence, char32_t codePoint) {
        seen += sequence;
        if (codePoint == replacementCharacter) seen += '!';
      });
  EXPECT_EQ(seen, "a\xEF\xBF\xBD!\xEF\xBF\xBD!b\xC3\xA9\xEF\xBF\xBD!");
  EXPECT_TRUE(isValidUtf8("b\xC3\xA9"));
  EXPECT_FALSE(isValidUtf8("a\xE2\x82"));
}

struct DisplayCase {
  const char* utf8;
  const char* cp437;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
  *out << test::quoted(c.utf8) << " shown as " << test::quoted(c.cp437);
}

class Utf8ToCp437Display : public testing::TestWithParam<DisplayCase> {};

TEST_P(Utf8ToCp437Display, ConvertsForDisplay) { EXPECT_EQ(utf8ToCp437Display(GetParam().utf8), GetParam().cp437); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToCp437Display,
                         testing::Values(DisplayCase{"mywad.wad", "mywad.wad"},
                                         DisplayCase{"caf\xC3\xA9.wad", "caf\x82.wad"},  // é is in the code page
                                         DisplayCase{"\xE2\x95\x94.wad", "\xC9.wad"},    // so is ╔
                                         DisplayCase{"\xE2\x82\xAC.wad", "?.wad"},       // € is not: one "?"
                                         DisplayCase{"\xF0\x9F\x98\x80!", "?!"},         // nor is an emoji
                                         DisplayCase{"a\xFF"
                                                     "b",
                                                     "a?b"},                          // invalid byte
                                         DisplayCase{"\xC3", "?"},                    // cut-off sequence
                                         DisplayCase{"\xC0\xAF", "??"},               // overlong form
                                         DisplayCase{"\xED\xA0\x80", "???"},          // surrogate
                                         DisplayCase{"a\tb\x1b[2J\x7F", "a?b?[2J?"},  // control bytes
                                         DisplayCase{"\xC2\x9B"
                                                     "x",
                                                     "?x"}),  // C1 control, not in the page
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                           return test::caseName(info.param.utf8);
                         });

TEST(WithoutControlBytes, ReplacesOnlyControlBytes) {
  const std::string all = [] {
    std::string s;
    for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
    return s;
  }();
  const std::string shown = withoutControlBytes(all);
  ASSERT_EQ(shown.size(), all.size());
  for (int c = 1; c < 256; ++c) {
    const bool control = c < 0x20 || c == 0x7F;
    EXPECT_EQ(shown[c - 1], control ? '?' : static_cast<char>(c)) << c;
  }
}

// Every byte value at every place of a name: the packed upper case folds a to z and nothing
// else, and the packed entry name stops at the first NUL wherever it is.
TEST(PackedName, FoldsOnlyLettersAndEndsAtTheFirstNul) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    for (std::size_t at = 0; at < 8; ++at) {
      std::string name = "abYZ{@`z";
      name[at] = static_cast<char>(byte);
      const std::string upToNul = name.substr(0, name.find('\0'));
      EXPECT_EQ(asciiUpperPacked(packedName(upToNul)), packedName(asciiUpperCased(upToNul))) << byte << " at " << at;
      EXPECT_EQ(packedLumpName(name.data()), packedName(upToNul)) << byte << " at " << at;
      EXPECT_EQ(packedNameLength(packedLumpName(name.data())), upToNul.size()) << byte << " at " << at;
      for (std::size_t length = 0; length <= 8; ++length)
        EXPECT_EQ(hasZeroByte(packedName(name.substr(0, length)), length), byte == 0 && at < length)
            << byte << " at " << at << " in " << length;
    }
  }
  EXPECT_EQ(packedLumpName("\0AMEAPPL"), 0u);
  EXPECT_EQ(packedNameLength(packedName("THINGS")), 6u);
}

// The system's reason goes on after a colon: its first word lowered, an initialism kept.
TEST(AsciiCase, ASentenceStartIsLoweredUnlessTheWordIsAnInitialism) {
  const struct {
    std::string text, lowered;
  } cases[] = {
      {"Permission denied", "permission denied"},
      {"No such file", "no such file"},
      {"HTTP error", "HTTP error"},
      {"I", "I"},
      {"already lower", "already lower"},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    lowerSentenceStart(text);
    EXPECT_EQ(text, c.lowered) << c.text;
  }
}

TEST(FatalError, CarriesTheFormattedMessageAndStatusOne) {
  try {
    fatalError("unknown thing %d in file %s", -1, "X.WAD");
    FAIL() << "fatalError returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exitStatus, 1);
    EXPECT_EQ(end.errorMessage, "unknown thing -1 in file X.WAD");
  }
}

// A take that does not fit waits for bytes given back; a thread holding some takes more at
// once (it would wait for itself), as does one whose exemption holds.
TEST(MemoryBudget, WaitsForBytesGivenBackButNeverForItself) {
  using namespace std::chrono_literals;
  MemoryBudget budget(100);
  MemoryBudget::Hold first = budget.take(70);
  MemoryBudget::Hold nested = budget.take(70);  // this thread holds some: no wait
  EXPECT_EQ(budget.held(), 140u);

  std::future<std::uint64_t> waiting = std::async(std::launch::async, [&] { return budget.take(40).bytes(); });
  EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
  first.release();
  EXPECT_EQ(budget.held(), 70u);
  EXPECT_EQ(waiting.wait_for(0ms), std::future_status::timeout);  // 70 + 40 still do not fit
  std::atomic<bool> exempt = false;
  std::future<std::uint64_t> exempted = std::async(std::launch::async, [&] {
    const MemoryBudget::Exemption exemption([&] { return exempt.load(); });
    return budget.take(1000).bytes();  // more than the budget: all of it
  });
  EXPECT_EQ(exempted.wait_for(50ms), std::future_status::timeout);
  exempt = true;
  budget.wakeWaiters();
  EXPECT_EQ(exempted.get(), 100u);
  EXPECT_EQ(waiting.wait_for(0ms), std::future_status::timeout);
  nested.release();
  EXPECT_EQ(waiting.get(), 40u);
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace
}  // namespace veldrun
