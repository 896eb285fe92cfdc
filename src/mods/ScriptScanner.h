// Splits the text of UMAPINFO, MAPINFO, ZMAPINFO and GAMEINFO into words, strings and the
// punctuation { } = , with comments skipped. Never fails: what is odd becomes a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mods/Warnings.h"

namespace veldrun::mods {

// Steps from `position` over blanks, line ends and comments (`//` and `/* */`, and `;` to the
// end of the line when semicolonComments), counting the line ends into `line`; a block comment
// left open runs to the end, with a warning. Every reader of the text lumps skips them alike.
void skipBlanksAndComments(std::string_view text, std::size_t& position, std::size_t& line, Warnings& warnings,
                           bool semicolonComments = false);

struct ScriptToken {
  enum class Kind { Word, String, Punctuation, End } kind = Kind::End;
  std::string text;      // a word as written, a string with \" and \\ resolved, or the punctuation
  std::size_t line = 0;  // 1 for the first line
  bool is(char punctuation) const { return kind == Kind::Punctuation && text.size() == 1 && text[0] == punctuation; }
  bool isWord(std::string_view word) const;  // without regard to case
};

class ScriptScanner {
 public:
  // semicolonComments: a ';' starts a comment to the end of the line, as in Hexen's MAPINFO.
  ScriptScanner(std::string_view text, Warnings& warnings, bool semicolonComments = false);

  ScriptToken next();
  const ScriptToken& peek();
  // Skips a block whose '{' was just read, nested blocks included, through its '}'.
  void skipBlock(std::size_t openingLine);

 private:
  ScriptToken scan();

  std::string_view text_;
  Warnings& warnings_;
  bool semicolonComments_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  ScriptToken peeked_;
  bool hasPeeked_ = false;
};

}  // namespace veldrun::mods
