// Tests of the UDMF TEXTMAP reader: small TEXTMAPs in, the handler's calls out, with every
// buffer size from one byte up, tokens across the real buffer's refills, and short files.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/MemoryFile.h"
#include "support/UdmfRecorder.h"
#include "udmf/TextmapLexer.h"
#include "udmf/TextmapNumbers.h"
#include "udmf/TextmapParser.h"
#include "udmf/TextmapSource.h"
#include "udmf/UdmfReader.h"

namespace veldrun {
namespace {

using Calls = std::vector<std::string>;

// Calls the parser directly, because readTextmap takes no buffer size. The lump is the whole file
// here, from offset 0, so a difference between two sizes can come only from where the refills cut
// the text.
Calls readWithBuffer(const std::string& textmap, std::size_t bufferSize) {
  platform::MemoryFile file(textmap);
  udmf::TextmapSource source(file, 0, textmap.size(), bufferSize);
  test::UdmfRecorder recorder;
  udmf::parseTextmap(source, recorder);
  return recorder.calls;
}

// The lump of size bytes at offset in a file of these bytes.
Calls readLump(const std::string& fileBytes, std::uint64_t offset, std::uint64_t size) {
  platform::MemoryFile file(fileBytes);
  test::UdmfRecorder recorder;
  udmf::readTextmap(file, offset, size, recorder);
  return recorder.calls;
}

// The usual way in for these tests: the whole text is the lump, read with the real buffer.
Calls read(const std::string& textmap) { return readLump(textmap, 0, textmap.size()); }

// A string literal's bytes with the NULs inside it.
template <std::size_t size>
std::string withNul(const char (&bytes)[size]) {
  // The array's size counts the NUL that ends the literal, hence the one less. Giving the length
  // keeps the NULs inside; a string made from the bare pointer would stop at the first, and "w =
  // \0;" would lose everything from the NUL on.
  return std::string(bytes, size - 1);
}

// One text and the complete list of calls it must give, in order; a missing or an extra call
// fails. The name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct Case {
  const char* name;
  std::string textmap;
  Calls calls;
};

const Case cases[] = {
    {"AssignmentsAndBlocksInOrder",
     "namespace = \"Doom\";\nthing { x = 32; y = -64; type = 1; skill1 = true; }\nvertex{x=1.5;y=0;}",
     {"global namespace = s:Doom", "begin thing", "key x = i:32", "key y = i:-64", "key type = i:1",
      "key skill1 = k:true (true)", "end", "begin vertex", "key x = f:1.5", "key y = i:0", "end"}},
    {"KeysAndTypesLowerCasedValuesAsWritten",
     "NameSpace = \"ZDoom\"; THING { SKILL1 = TRUE; Dm = False; Class = Fighter; s = \"true\"; }",
     {"global namespace = s:ZDoom", "begin thing", "key skill1 = k:TRUE (true)", "key dm = k:False",
      "key class = k:Fighter", "key s = s:true", "end"}},
    {"EmptyAndBlankLumps", " \n\t\r\n// only a comment\n/* and\nanother */", {}},
    {"EmptyBlock", "sector{}", {"begin sector", "end"}},
    {"CommentsAnywhereAndLinesCountedThroughThem",
     "// header comment\nnamespace /* inside { } ; */ = \"doom\"; // after\n/* two\nlines */ thing // type\n{\n"
     " x = 1; /* x */ }\n@",
     {"global namespace = s:doom", "begin thing", "key x = i:1", "end",
      "error TEXTMAP line 7: unexpected character '@'"}},
    {"CommentEdges",
     "a = 1; /**/ b = 2; /*/ c = 3; */ d = 4; /* ** */ e = 5; /* * / g = 7; */ h = 8; // f = 6;",
     {"global a = i:1", "global b = i:2", "global d = i:4", "global e = i:5", "global h = i:8"}},
    {"Escapes", R"(s = "say \"hi\" \\ \q"; e = "";)", {R"(global s = s:say "hi" \ q)", "global e = s:"}},
    {"LineEndsInsideStrings",
     "m = \"one\ntwo\"; n = \"a\\\nb\";\n@",
     {"global m = s:one\ntwo", "global n = s:a\nb", "error TEXTMAP line 4: unexpected character '@'"}},
    {"Integers",
     "a = 10; b = 017; c = 0x1F; d = 0XfF; e = -0x10; f = +5; g = -0; h = 0; q = 00; "
     "o = 9223372036854775807; p = -9223372036854775808;",
     {"global a = i:10", "global b = i:15", "global c = i:31", "global d = i:255", "global e = i:-16", "global f = i:5",
      "global g = i:0", "global h = i:0", "global q = i:0", "global o = i:9223372036854775807",
      "global p = i:-9223372036854775808"}},
    {"Floats",
     "i = 1.5; j = -2.25; k = .5; l = 3.; m = 1e3; n = 2.5E-1; o = 1e+5; p = +0.125;",
     {"global i = f:1.5", "global j = f:-2.25", "global k = f:0.5", "global l = f:3", "global m = f:1000",
      "global n = f:0.25", "global o = f:100000", "global p = f:0.125"}},
    {"BadNumbersAreErrorsNotSaturated",
     "a = 9223372036854775808;\nb = 08;\nc = 0x;\nd = 1e999;\ne = 12abc;\nf = 1.2.3;\ng = -;\nh = 1e;\n"
     "i = -9223372036854775809;\nj = 1e-400;\nok = 1;",
     {"error TEXTMAP line 1: bad number '9223372036854775808': beyond the 64-bit integer range",
      "error TEXTMAP line 2: bad number '08': a digit that is not octal",
      "error TEXTMAP line 3: bad number '0x': no digits",
      "error TEXTMAP line 4: bad number '1e999': beyond the range of a floating-point number",
      "error TEXTMAP line 5: bad number '12abc': a character that is not a digit",
      "error TEXTMAP line 6: bad number '1.2.3': not a number", "error TEXTMAP line 7: bad number '-': no digits",
      "error TEXTMAP line 8: bad number '1e': not a number",
      "error TEXTMAP line 9: bad number '-9223372036854775809': beyond the 64-bit integer range",
      "error TEXTMAP line 10: bad number '1e-400': beyond the range of a floating-point number", "global ok = i:1"}},
    {"HexTakesNoExponentSign",
     "x = 0x1e+5; y = 0x1e;",
     {"error TEXTMAP line 1: expected ';' after the value of 'x', found the number +5", "global y = i:30"}},
    {"NestedLookingJunk",
     "thing { x = 1; inner { y = 2; } z = 3; }\n}\n{ lost = 1; }\na = 1 b = 2; c = 3;\n= ;\nd = ;\ne 5;\n"
     "sector { light = 1 }\nlinedef { 5 = 6; v1 = 0; }",
     {"begin thing", "key x = i:1", "error TEXTMAP line 1: a block cannot hold another block ('inner' in 'thing')",
      "key z = i:3", "end", "error TEXTMAP line 2: expected a key or a block type, found '}'",
      "error TEXTMAP line 3: expected a key or a block type, found '{'",
      "error TEXTMAP line 4: expected ';' after the value of 'a', found 'b'", "global c = i:3",
      "error TEXTMAP line 5: expected a key or a block type, found '='",
      "error TEXTMAP line 6: expected a value after 'd' =, found ';'",
      "error TEXTMAP line 7: expected '=' or '{' after 'e', found the number 5", "begin sector",
      "error TEXTMAP line 8: expected ';' after the value of 'light', found '}'", "end", "begin linedef", "key 5 = i:6",
      "key v1 = i:0", "end"}},
    {"SkippedGroupsNestDeeply",
     "a { b { c { = } } } d = 1; x = { { } } ; y = 2;",
     {"begin a", "error TEXTMAP line 1: a block cannot hold another block ('b' in 'a')", "end", "global d = i:1",
      "error TEXTMAP line 1: expected a value after 'x' =, found '{'",
      "error TEXTMAP line 1: expected a key or a block type, found ';'", "global y = i:2"}},
    {"StrayMarksAndBytes",
     withNul("\x01x = 1; y\xC3\xA9 = 2; z = 1 / 2; w = \0;\nok = 1;"),
     {"error TEXTMAP line 1: unexpected byte 0x01", "error TEXTMAP line 1: unexpected byte 0xC3",
      "error TEXTMAP line 1: unexpected character '/'", "error TEXTMAP line 1: unexpected byte 0x00",
      "global ok = i:1"}},
    {"UnterminatedString",
     "thing {\n s = \"abc\n",
     {"begin thing", "error TEXTMAP line 2: a string opened with '\"' has no closing quote",
      "error TEXTMAP line 1: the 'thing' block opened here has no closing '}'", "end"}},
    {"BackslashAtTheEnd", "s = \"abc\\", {"error TEXTMAP line 1: a string opened with '\"' has no closing quote"}},
    {"UnterminatedComment",
     "x = 1; /* open\n\n",
     {"global x = i:1", "error TEXTMAP line 1: a comment opened with '/*' has no closing '*/'"}},
    {"UnterminatedBlock",
     "thing { x = 1;\n\n",
     {"begin thing", "key x = i:1", "error TEXTMAP line 1: the 'thing' block opened here has no closing '}'", "end"}},
    {"ErrorsNeverEndTheReading",
     "thing {\n@;\n@;\n@;\n@;\n@;\n@;\n@;\n@;\n@;\n@;\n@;\n@;\nx = 1; }\ny = 2;",
     {"begin thing", "error TEXTMAP line 2: unexpected character '@'", "error TEXTMAP line 3: unexpected character '@'",
      "error TEXTMAP line 4: unexpected character '@'", "error TEXTMAP line 5: unexpected character '@'",
      "error TEXTMAP line 6: unexpected character '@'", "error TEXTMAP line 7: unexpected character '@'",
      "error TEXTMAP line 8: unexpected character '@'", "error TEXTMAP line 9: unexpected character '@'",
      "error TEXTMAP line 10: unexpected character '@'", "error TEXTMAP line 11: unexpected character '@'",
      "error TEXTMAP line 12: unexpected character '@'", "error TEXTMAP line 13: unexpected character '@'",
      "key x = i:1", "end", "global y = i:2"}},
    {"NumbersAsKeys",
     "1 = true; thing { 2 = 0x10; x = 1; }",
     {"global 1 = k:true (true)", "begin thing", "key 2 = i:16", "key x = i:1", "end"}},
    // A block's header after another block, its type on a later line than the '}' before it.
    {"AnUnclosedBlockAfterAnother",
     "vertex { x = 1; }\n// c\n/* d\n */ Thing\n{ x = 2;\n",
     {"begin vertex", "key x = i:1", "end", "begin thing", "key x = i:2",
      "error TEXTMAP line 4: the 'thing' block opened here has no closing '}'", "end"}},
    // Marks inside strings and comments are no marks: a reader that looked for the next ';' or
    // '}' without minding them would end the assignment or the block early.
    {"MarksInsideStringsAndComments",
     "sidedef { comment = \"a } b ; c \\\" d\"; texturemiddle = \"X\"; }\n"
     "thing { /* } ; */ x = 1; // } ;\n y = 2; }\nlights { text = \"{ inner }\"; }\n@",
     {"begin sidedef", R"(key comment = s:a } b ; c " d)", "key texturemiddle = s:X", "end", "begin thing",
      "key x = i:1", "key y = i:2", "end", "begin lights", "key text = s:{ inner }", "end",
      "error TEXTMAP line 5: unexpected character '@'"}},
    // Values of every form inside a block, each one well formed or not, and line ends counted
    // through strings and comments of several lines.
    {"ValuesInsideABlock",
     "thing {\nangle = 1.2.3;\nangle = 0x;\nangle = 09;\nA = 017; b = 0x1F; c = 1e3; d = -.5; e = 5.;\n"
     "f = \"one\ntwo\"; /* three\nfour */ g = TRUE;\nh = 5abc;\ni = 1 2;\nj = 123456789012345678;"
     " k = 1234567890123456789;\nl = 12345678901234567.5; m = 0; n = -0; o = 0.0; p = 00; q = +7;\n"
     "r = \"\"; s = \"a\\\\b\";\n@ }",
     {"begin thing",
      "error TEXTMAP line 2: bad number '1.2.3': not a number",
      "error TEXTMAP line 3: bad number '0x': no digits",
      "error TEXTMAP line 4: bad number '09': a digit that is not octal",
      "key a = i:15",
      "key b = i:31",
      "key c = f:1000",
      "key d = f:-0.5",
      "key e = f:5",
      "key f = s:one\ntwo",
      "key g = k:TRUE (true)",
      "error TEXTMAP line 9: bad number '5abc': a character that is not a digit",
      "error TEXTMAP line 10: expected ';' after the value of 'i', found the number 2",
      "key j = i:123456789012345678",
      "key k = i:1234567890123456789",
      "key l = f:12345678901234568",
      "key m = i:0",
      "key n = i:0",
      "key o = f:0",
      "key p = i:0",
      "key q = i:7",
      "key r = s:",
      R"(key s = s:a\b)",
      "error TEXTMAP line 14: unexpected character '@'",
      "end"}},
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter.
// Without it the struct would be dumped as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Each test below runs once for every entry of the table, so a new entry is checked with the real
// buffer, with the small ones and with chosen keys.
class Textmaps : public testing::TestWithParam<Case> {};

// Goes through readTextmap as a caller would. If this passes and the next test fails for the same
// entry, the fault lies in how a token is carried across a refill.
TEST_P(Textmaps, GiveTheseCallsWithTheRealBuffer) { EXPECT_EQ(read(GetParam().textmap), GetParam().calls); }

// Every token, comment and escape meets a refill somewhere with these sizes.
TEST_P(Textmaps, GiveTheSameCallsWithAnyBufferSize) {
  for (const std::size_t size : {1, 2, 3, 4, 5, 7, 11})
    EXPECT_EQ(readWithBuffer(GetParam().textmap, size), GetParam().calls) << "buffer of " << size << " bytes";
}

// The keys nobody chose are checked, not read: the same errors on the same lines, and nothing
// else missing, whatever the buffer's size.
TEST_P(Textmaps, AHandlerChoosingKeysHearsTheSameLessTheUnchosen) {
  // Derived from the full list in the table, so an entry needs no second list of expected calls
  // written by hand.
  const Calls expected = test::chosenCalls(GetParam().calls);
  // The small sizes cut tokens, while 4096 bytes hold any text of the table whole, so skipping an
  // unchosen value is tried both within one buffer and across refills. File, source and recorder
  // are made anew for each size, which keeps one reading's calls out of the next.
  for (const std::size_t size : {1, 2, 3, 5, 11, 64, 4096}) {
    platform::MemoryFile file(GetParam().textmap);
    udmf::TextmapSource source(file, 0, GetParam().textmap.size(), size);
    test::ChoosingUdmfRecorder recorder;
    udmf::parseTextmap(source, recorder);
    EXPECT_EQ(recorder.record.calls, expected) << "buffer of " << size << " bytes";
  }
}

// The generator puts the entry's own name in the test's name in place of its index, so inserting
// an entry does not rename the others.
INSTANTIATE_TEST_SUITE_P(Udmf, Textmaps, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Spaces push a small TEXTMAP across the first 64 KiB refill byte by byte, so that each of its
// tokens, a comment, an escape and a line end is cut by the real buffer's end once.
TEST(UdmfBufferEdge, TokensCutByTheRealBufferReadWhole) {
  // The '@' on the second line shows that the line end was counted once even when the cut falls
  // beside it. The numbers change form on the way: -12.5e1 arrives as -125 and 0x7f as 127.
  const std::string tail = "thing /* c */ { texture = \"AB\\\"C\"; x = -12.5e1; id = 0x7f; on = TRUE; }\n@";
  const Calls expected = {"begin thing",
                          "key texture = s:AB\"C",
                          "key x = f:-125",
                          "key id = i:127",
                          "key on = k:TRUE (true)",
                          "end",
                          "error TEXTMAP line 2: unexpected character '@'"};
  // The padding below is computed from this constant. The assertion pins it to 64 KiB, so a change
  // of the buffer's size is noticed here first.
  ASSERT_EQ(udmf::textmapBufferSize, 65536u);
  for (std::size_t cut = 1; cut <= tail.size(); ++cut) {
    const std::string textmap = std::string(udmf::textmapBufferSize - cut, ' ') + tail;
    EXPECT_EQ(read(textmap), expected) << "cut " << cut << " bytes into the tail";
  }
}

// Short decimals take a quicker path than the general conversion: it must give the same double,
// up to the longest mantissa it takes and past it.
TEST(UdmfNumbers, ShortDecimalsConvertAsTheGeneralConversionDoes) {
  // The first texts have at most 15 digits, and their mantissas fit a double exactly.
  // 9007199254740.993 and 90071992547409.93 both have the mantissa 9007199254740993, which is 2^53
  // + 1 and the first whole number a double cannot hold: scaling it by a power of ten after
  // rounding could round twice. The last text has 17 digits.
  for (const std::string text :
       {"0.1", "1056.000", "-3232.125", "0.3", "2.675", "123456789012.345", "0.000000000000001", "999999999999999.",
        "9007199254740.993", "90071992547409.93", "1.0000000000000002"}) {
    // The sign is taken off before the conversion and put back after it, so the reference converts
    // the magnitude alone. Rounding to nearest treats both signs alike, so this changes no result.
    const std::string_view digits = text.front() == '-' ? std::string_view(text).substr(1) : std::string_view(text);
    double expected = 0;
    // from_chars gives the double nearest to the decimal text, which makes it the reference. Its
    // error code is not looked at; a failed conversion would leave 0 and show as a mismatch below.
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    if (text.front() == '-') expected = -expected;
    const udmf::NumberText parsed = udmf::parseNumber(text);
    // The point alone decides the kind: "999999999999999." has no digit after it and is still a
    // float.
    EXPECT_EQ(parsed.kind, udmf::NumberText::Kind::Float) << text;
    // Compared exactly, without a tolerance, because an error in the last bit is what the quicker
    // path could introduce.
    EXPECT_EQ(parsed.number, expected) << text;
  }
}

// Takes strings, identifiers and numbers one byte past the limit, and a string exactly at it.
// After each error the rest of that assignment is skipped up to its ';', so one message comes and
// the next assignment is read as usual.
TEST(UdmfLongTokens, UpTo64KiBKeptLongerReportedAndSkipped) {
  // Exactly at the limit. The quotes around a string do not count towards it, so this content is
  // still accepted although the text with its quotes is two bytes longer.
  const std::string longest(udmf::longestToken, 'a');
  {
    test::UdmfRecorder recorder;
    const std::string textmap = "s = \"" + longest + "\";";
    platform::MemoryFile file(textmap);
    udmf::readTextmap(file, 0, textmap.size(), recorder);
    // Asserted, not expected, because the next line reads the first call and needs it to exist.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], "global s = s:" + longest);
  }
  EXPECT_EQ(read("s = \"" + longest + "a\"; ok = 1;"),
            (Calls{"error TEXTMAP line 1: a string longer than 65536 bytes", "global ok = i:1"}));
  // The key itself is too long here. Its "= 1" must not bring a second error, although no key is
  // left to assign to.
  EXPECT_EQ(read(longest + "a = 1; ok = 2;"),
            (Calls{"error TEXTMAP line 1: an identifier longer than 65536 bytes", "global ok = i:2"}));
  // So many digits are also far beyond the 64-bit range, but the length is reported, not the
  // range.
  EXPECT_EQ(read("n = " + std::string(udmf::longestToken + 1, '1') + "; ok = 3;"),
            (Calls{"error TEXTMAP line 1: a number longer than 65536 bytes", "global ok = i:3"}));
}

TEST(UdmfLump, OnlyTheLumpsBytesAreRead) {
  const std::string file = "x=1;namespace=\"doom\";y=2;";
  // Offset 4 skips "x=1;" and the 17 bytes are namespace="doom"; to its semicolon. Reading one
  // byte more would meet the y after it, and starting earlier would report x.
  EXPECT_EQ(readLump(file, 4, 17), (Calls{"global namespace = s:doom"}));
}

// The file holds fewer bytes than the lump's size: what was read stands, then one message;
// a token cut by the file's end is not reported as a syntax error of its own.
TEST(UdmfLump, AFileEndingInsideTheLumpIsReportedOnce) {
  // The first line has 20 bytes with its line end and the second 23, which makes the 43 of the
  // message; the lump claims 10 more. The open block still gets its "end", so begin and end stay
  // paired, but neither the open string nor the open block is reported.
  const std::string bytes = "namespace = \"doom\";\nthing { x = 1; y = \"cut";
  EXPECT_EQ(readLump(bytes, 0, bytes.size() + 10),
            (Calls{"global namespace = s:doom", "begin thing", "key x = i:1", "end",
                   "error TEXTMAP line 2: the file ends after 43 of the lump's 53 bytes; the rest is not read"}));
  // The word is cut where an '=' or a '{' would have to follow. Since more bytes were promised,
  // the short file is the one error.
  EXPECT_EQ(readLump("name", 0, 6),
            (Calls{"error TEXTMAP line 1: the file ends after 4 of the lump's 6 bytes; the rest is not read"}));
  EXPECT_EQ(readLump("x = 1;", 100, 10),
            (Calls{"error TEXTMAP line 1: the file ends after 0 of the lump's 10 bytes; the rest is not read"}));
  // Offset plus size overflows here: 2^64 - 2 plus 5 wraps round to 3, which would lie inside this
  // file of 6 bytes. The reader must report 0 bytes read and not take the wrapped end for a valid
  // one.
  const std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(readLump("x = 1;", last - 1, 5),
            (Calls{"error TEXTMAP line 1: the file ends after 0 of the lump's 5 bytes; the rest is not read"}));
}

// Short reads through the smallest buffer: each refill that comes back short ends the lump.
TEST(UdmfLump, AFileEndingInsideTheLumpWithAOneByteBuffer) {
  // Ends inside a hex number. In a complete lump "0x" would be a bad number with no digits; here
  // the file's end cut it, so the value is dropped without that message.
  const std::string bytes = "a = 1; b = 0x";
  platform::MemoryFile file(bytes);
  // The lump claims 14 bytes where the file has 13, so the thirteen one-byte refills succeed and
  // the next comes back empty. That has to end the lump even though the buffer itself was never
  // partly filled.
  udmf::TextmapSource source(file, 0, bytes.size() + 1, 1);
  test::UdmfRecorder recorder;
  udmf::parseTextmap(source, recorder);
  EXPECT_EQ(recorder.calls,
            (Calls{"global a = i:1",
                   "error TEXTMAP line 1: the file ends after 13 of the lump's 14 bytes; the rest is not read"}));
}

}  // namespace
}  // namespace veldrun
