// Names for the cases of parameterised tests made from the text they test (command-line
// words, patterns, keys and names, whose symbols and bytes would otherwise all read alike),
// and that text quoted for printing the case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldrun::test {

// Letters and digits as they are; '-' as "Minus", '+' as "Plus", '*' as "Star", '?' as
// "Qmark"; '.', '/', '_' and ' ' as '_'; every other byte as 'x' and its two hex digits.
// "none" for no text at all, as a test name cannot be empty.
std::string caseName(std::string_view text);

// The words' names joined with '_'.
std::string caseName(const std::vector<std::string>& words);

// The text in double quotes on one line, every byte outside printable ASCII as \xHH: "caf\xC3\xA9.wad".
std::string quoted(std::string_view text);

// The words quoted, between braces: {"-f", "x.wad"}.
std::string quoted(const std::vector<std::string>& words);

}  // namespace veldrun::test
