// Splits DECORATE and ZSCRIPT text into words, strings and single punctuation characters,
// with // and /* */ comments skipped. Never fails: what is odd becomes a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mods/Warnings.h"

namespace veldrun::mods {

struct ActorToken {
  enum class Kind { Word, String, Punctuation, End } kind = Kind::End;
  std::string_view text;  // a word or punctuation as written; a string without its quotes
  std::size_t line = 0;   // 1 for the first line
  bool firstOnLine = false;
  bool is(char punctuation) const { return kind == Kind::Punctuation && text.size() == 1 && text[0] == punctuation; }
  bool isWord(std::string_view word) const;  // without regard to case
};

class ActorTokens {
 public:
  ActorTokens(std::string_view text, Warnings& warnings) : text_(text), warnings_(warnings) {}

  ActorToken next();
  const ActorToken& peek();
  // Skips a block whose '{' was just read through its '}'. Returns false when the text ends
  // first, or when stopAtWord begins a line inside it (left unread for the caller).
  bool skipBlock(std::size_t openingLine, std::string_view stopAtWord = {});

 private:
  ActorToken scan();

  std::string_view text_;
  Warnings& warnings_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  std::size_t lastTokenLine_ = 0;
  ActorToken peeked_;
  bool hasPeeked_ = false;
};

}  // namespace veldrun::mods
