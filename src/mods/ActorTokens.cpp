// The tokenizer of the actor lumps.
#include "mods/ActorTokens.h"

#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

namespace {

// Words hold names, numbers and dotted names (Health.LowMessage, 1.5); '#' begins #include.
bool isWordChar(char c) {
  // '+' and '-' are not word characters, so they arrive as punctuation; the readers of flags and
  // of a negative Health rely on that.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '$' || c == '#';
}

}  // namespace

bool ActorToken::isWord(std::string_view word) const {
  return kind == Kind::Word && equalsIgnoringAsciiCase(text, word);
}

ActorToken ActorTokens::scan() {
  skipBlanksAndComments(text_, position_, line_, warnings_);
  ActorToken token;
  token.line = line_;
  if (position_ >= text_.size()) return token;
  // Compares with the line on which the last token began. lastTokenLine_ starts at 0 and lines at
  // 1, so the first token of the text counts too.
  token.firstOnLine = line_ != lastTokenLine_;
  lastTokenLine_ = line_;
  const char c = text_[position_];
  const std::size_t start = position_;
  if (c == '"') {
    token.kind = ActorToken::Kind::String;
    ++position_;
    while (position_ < text_.size() && text_[position_] != '"') {
      // Steps over the character after a backslash, so \" does not end the string. The backslash
      // stays in the token's text.
      if (text_[position_] == '\\' && position_ + 1 < text_.size()) ++position_;
      if (text_[position_] == '\n') ++line_;
      ++position_;
    }
    if (position_ >= text_.size()) {
      warnings_.add(token.line, "string not closed before the end");
      token.text = text_.substr(start + 1);
    } else {
      token.text = text_.substr(start + 1, position_ - start - 1);
      ++position_;
    }
  } else if (isWordChar(c)) {
    token.kind = ActorToken::Kind::Word;
    while (position_ < text_.size() && isWordChar(text_[position_])) ++position_;
    token.text = text_.substr(start, position_ - start);
  } else {
    token.kind = ActorToken::Kind::Punctuation;
    token.text = text_.substr(start, 1);
    ++position_;
  }
  return token;
}

ActorToken ActorTokens::next() {
  if (hasPeeked_) {
    hasPeeked_ = false;
    return peeked_;
  }
  return scan();
}

// The reference is to peeked_, which the next scan by peek overwrites: copy the token to keep it
// longer.
const ActorToken& ActorTokens::peek() {
  if (!hasPeeked_) {
    peeked_ = scan();
    hasPeeked_ = true;
  }
  return peeked_;
}

// Depth starts at 1 for the '{' already read. Braces inside strings do not count, as they are part
// of a String token. The stop word is looked for at every depth.
bool ActorTokens::skipBlock(std::size_t openingLine, std::string_view stopAtWord) {
  std::size_t depth = 1;
  while (depth > 0) {
    const ActorToken& ahead = peek();
    if (ahead.kind == ActorToken::Kind::End) {
      warnings_.add(openingLine, "block { not closed before the end");
      return false;
    }
    if (!stopAtWord.empty() && ahead.firstOnLine && ahead.isWord(stopAtWord)) return false;
    const ActorToken token = next();
    if (token.is('{')) ++depth;
    if (token.is('}')) --depth;
  }
  return true;
}

}  // namespace veldrun::mods
