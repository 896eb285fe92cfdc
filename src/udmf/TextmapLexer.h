// The tokens of a TEXTMAP: identifiers, numbers, strings and the four marks, comments skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "udmf/TextmapSource.h"

namespace veldrun::udmf {

// The longest identifier, number or quoted string the reader takes, in bytes; a longer one is
// read to its end without being kept and is an error.
inline constexpr std::size_t longestToken = std::size_t{64} * 1024;

enum class TokenKind {
  Identifier,  // text() as written
  Integer,     // integer
  Float,       // number
  String,      // text() with its escapes resolved
  OpenBrace,
  CloseBrace,
  Equals,
  Semicolon,
  Error,       // bad text, already consumed; text() is the message without its line
  End,         // the end of the lump
  ReadFailed,  // the file ended before the lump did
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint64_t line = 1;  // where the token starts
  std::int64_t integer = 0;
  double number = 0;
};

class TextmapLexer {
 public:
  explicit TextmapLexer(TextmapSource& source);
  TextmapLexer(const TextmapLexer&) = delete;
  TextmapLexer& operator=(const TextmapLexer&) = delete;

  // Moves to the next token. After End or ReadFailed it stays there.
  void advance() {
    token_ = Token{};
    scan(token_);
  }
  // The token advance moved to; kept in the lexer so that no copy of it is made per token.
  const Token& current() const { return token_; }
  // The text of the current identifier, number, string or error, until the next advance: in the
  // read buffer when the token lies inside it as written, a copy when it does not.
  std::string_view text() const { return view_; }
  std::uint64_t line() const { return line_; }
  // The parser read the bytes up to next itself (see PlainReading.h), passing these line
  // ends; the next advance reads on from there.
  void resumeAt(const char* next, std::uint64_t lineEnds) {
    source_.next = next;
    line_ += lineEnds;
  }

 private:
  void scan(Token& token);
  int peek();
  void skipLineComment();
  bool skipBlockComment();
  void error(Token& token, std::string_view message);
  void endOfInput(Token& token);
  void identifier(Token& token);
  void number(Token& token);
  void string(Token& token);
  // Adds bytes to the token's text, up to longestToken; beyond it marks the token too long.
  void keep(const char* from, const char* to) {
    const auto count = static_cast<std::size_t>(to - from);
    if (tooLong_ || count == 0) return;
    if (count > longestToken - text_.size()) {
      tooLong_ = true;
      return;
    }
    text_.append(from, count);
  }

  TextmapSource& source_;
  Token token_;
  std::string text_;  // a token cut by a refill, a string with escapes, an error message
  std::string_view view_;
  std::uint64_t line_ = 1;
  bool tooLong_ = false;
};

}  // namespace veldrun::udmf
