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
inline constexpr std::size_t longestToken = 64 * 1024;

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

  // The next token. After End or ReadFailed it answers the same again.
  Token next();
  // The text of the last identifier, number, string or error; the marks leave it as it was.
  std::string_view text() const { return text_; }
  std::uint64_t line() const { return line_; }

 private:
  int peek();
  void skipSpaceAndComments();
  void skipLineComment();
  bool skipBlockComment();
  Token error(Token token, std::string_view message);
  Token endOfInput(Token token);
  Token identifier(Token token);
  Token number(Token token);
  Token string(Token token);
  void keep(const char* from, const char* to);

  TextmapSource& source_;
  std::string text_;
  std::uint64_t line_ = 1;
  bool tooLong_ = false;
  // An unterminated comment, found while skipping, waiting to be reported as an error.
  std::uint64_t openCommentLine_ = 0;
};

}  // namespace veldrun::udmf
