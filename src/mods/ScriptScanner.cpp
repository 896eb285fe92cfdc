// The scanner of the brace-and-equals text lumps.
#include "mods/ScriptScanner.h"

#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// Turns the text into tokens one at a time: blanks and comments are stepped over first, then the
// next character decides between punctuation, a quoted string and a word. Peeking holds one token
// back, and next and skipBlock take that token before scanning on, so nothing is lost. Position
// and line number live in the scanner and only move forward; odd input adds a warning and scanning
// goes on.
bool isPunctuation(char c) { return c == '{' || c == '}' || c == '=' || c == ','; }

}  // namespace

bool ScriptToken::isWord(std::string_view word) const {
  return kind == Kind::Word && equalsIgnoringAsciiCase(text, word);
}

ScriptScanner::ScriptScanner(std::string_view text, Warnings& warnings, bool semicolonComments)
    : text_(text), warnings_(warnings), semicolonComments_(semicolonComments) {}

void skipBlanksAndComments(std::string_view text, std::size_t& position, std::size_t& line, Warnings& warnings,
                           bool semicolonComments) {
  while (position < text.size()) {
    const char c = text[position];
    const std::string_view rest = text.substr(position);
    if (c == '\n') {
      ++line;
      ++position;
    } else if (isBlank(c)) {
      ++position;
    } else if (rest.starts_with("//") || (semicolonComments && c == ';')) {
      while (position < text.size() && text[position] != '\n') ++position;
    } else if (rest.starts_with("/*")) {
      const std::size_t startLine = line;
      const std::size_t end = text.find("*/", position + 2);
      const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
      for (std::size_t i = position; i < stop; ++i)
        if (text[i] == '\n') ++line;
      position = stop;
      if (end == std::string_view::npos) warnings.add(startLine, "comment /* not closed before the end");
    } else {
      return;
    }
  }
}

ScriptToken ScriptScanner::scan() {
  skipBlanksAndComments(text_, position_, line_, warnings_, semicolonComments_);
  ScriptToken token;
  // Taken before the token is read, so a string over several lines carries the line of its opening
  // quote. At the end of the text the token keeps its default kind End, and further calls give End
  // again.
  token.line = line_;
  if (position_ >= text_.size()) return token;
  const char c = text_[position_];
  if (isPunctuation(c)) {
    token.kind = ScriptToken::Kind::Punctuation;
    token.text = std::string(1, c);
    ++position_;
  } else if (c == '"') {
    token.kind = ScriptToken::Kind::String;
    ++position_;
    bool closed = false;
    while (position_ < text_.size()) {
      const char s = text_[position_++];
      if (s == '"') {
        closed = true;
        break;
      }
      if (s == '\n') ++line_;
      // Before any other character the backslash is kept, so \n stays as two characters.
      if (s == '\\' && position_ < text_.size() && (text_[position_] == '"' || text_[position_] == '\\')) {
        token.text += text_[position_++];
      } else {
        token.text += s;
      }
    }
    if (!closed) warnings_.add(token.line, "string not closed before the end");
  } else {
    token.kind = ScriptToken::Kind::Word;
    // A single slash is part of a word: a/b//c gives a/b.
    while (position_ < text_.size()) {
      const char w = text_[position_];
      const std::string_view rest = text_.substr(position_);
      if (isBlank(w) || isPunctuation(w) || w == '"' || rest.starts_with("//") || rest.starts_with("/*") ||
          (semicolonComments_ && w == ';'))
        break;
      token.text += w;
      ++position_;
    }
  }
  return token;
}

ScriptToken ScriptScanner::next() {
  if (hasPeeked_) {
    hasPeeked_ = false;
    return std::move(peeked_);
  }
  return scan();
}

// The reference is to the scanner's own token, which the following next() moves out; copy what is
// needed for longer.
const ScriptToken& ScriptScanner::peek() {
  if (!hasPeeked_) {
    peeked_ = scan();
    hasPeeked_ = true;
  }
  return peeked_;
}

// Braces inside strings do not count, as only punctuation changes the depth. For a { b } } the
// depth goes 1, 2, 1, 0.
void ScriptScanner::skipBlock(std::size_t openingLine) {
  std::size_t depth = 1;
  while (depth > 0) {
    const ScriptToken token = next();
    if (token.kind == ScriptToken::Kind::End) {
      warnings_.add(openingLine, "block { not closed before the end");
      return;
    }
    if (token.is('{')) ++depth;
    if (token.is('}')) --depth;
  }
}

}  // namespace veldrun::mods
