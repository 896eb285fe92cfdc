// Splits the TEXTMAP's bytes into tokens, across buffer refills, keeping at most one token's text.
#include "udmf/TextmapLexer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/ControlCharacters.h"
#include "udmf/TextmapBytes.h"
#include "udmf/TextmapNumbers.h"

namespace veldrun::udmf {

namespace {

// Whether a sign after these bytes of a number continues it: after the e of a decimal exponent
// (in hex, e is a digit).
bool signContinues(std::string_view number, char last) {
  if (last != 'e' && last != 'E') return false;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  return !(number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X'));
}

// The word for a byte that cannot start a token: the character when it is printable ASCII.
// Written into the lexer's own text, without a string of its own: a lump may hold millions.
void describeUnexpectedByte(int byte, std::string& out) {
  static constexpr char hex[] = "0123456789ABCDEF";
  if (isVisibleAscii(byte)) {
    out.assign("unexpected character '");
    out += static_cast<char>(byte);
    out += '\'';
    return;
  }
  out.assign("unexpected byte 0x");
  out += hex[(byte >> 4) & 15];
  out += hex[byte & 15];
}

}  // namespace

TextmapLexer::TextmapLexer(TextmapSource& source) : source_(source) {}

int TextmapLexer::peek() {
  if (source_.next == source_.limit && !source_.refill()) return -1;
  return static_cast<unsigned char>(*source_.next);
}

void TextmapLexer::error(Token& token, std::string_view message) {
  token.kind = TokenKind::Error;
  text_.assign(message);
  view_ = text_;
}

void TextmapLexer::endOfInput(Token& token) { token.kind = source_.failed() ? TokenKind::ReadFailed : TokenKind::End; }

void TextmapLexer::skipLineComment() {
  for (;;) {
    const void* end = std::memchr(source_.next, '\n', static_cast<std::size_t>(source_.limit - source_.next));
    if (end != nullptr) {
      source_.next = static_cast<const char*>(end);  // the line end is counted as space
      return;
    }
    source_.next = source_.limit;
    if (!source_.refill()) return;
  }
}

bool TextmapLexer::skipBlockComment() {
  bool afterStar = false;  // the buffer before ended in '*'
  for (;;) {
    const char* p = source_.next;
    const char* const limit = source_.limit;
    if (afterStar && p < limit && *p == '/') {
      source_.next = p + 1;
      return true;
    }
    afterStar = false;
    // From one '*' to the next, counting the line ends between.
    while (p < limit) {
      const void* found = std::memchr(p, '*', static_cast<std::size_t>(limit - p));
      const char* const star = found != nullptr ? static_cast<const char*>(found) : limit;
      line_ += static_cast<std::uint64_t>(std::count(p, star, '\n'));
      if (star == limit) break;
      p = star + 1;
      if (p == limit) {
        afterStar = true;
        break;
      }
      if (*p == '/') {
        source_.next = p + 1;
        return true;
      }
    }
    source_.next = limit;
    if (!source_.refill()) return false;
  }
}

void TextmapLexer::scan(Token& token) {
  for (;;) {
    const char* const p = skipSpaces(source_.next, source_.limit, line_);
    source_.next = p;
    if (p == source_.limit) {
      if (source_.refill()) continue;
      token.line = line_;
      return endOfInput(token);
    }
    if (*p != '/') break;
    // A '/' opens a comment only with a second '/' or a '*', which may be in the next buffer.
    token.line = line_;
    ++source_.next;
    const int second = peek();
    if (second == '/') {
      ++source_.next;
      skipLineComment();
    } else if (second == '*') {
      ++source_.next;
      if (!skipBlockComment()) {
        if (source_.failed()) return endOfInput(token);
        return error(token, "a comment opened with '/*' has no closing '*/'");
      }
    } else {
      return error(token, "unexpected character '/'");
    }
  }

  token.line = line_;
  const int c = static_cast<unsigned char>(*source_.next);
  switch (c) {
    case '{':
      ++source_.next;
      token.kind = TokenKind::OpenBrace;
      return;
    case '}':
      ++source_.next;
      token.kind = TokenKind::CloseBrace;
      return;
    case '=':
      ++source_.next;
      token.kind = TokenKind::Equals;
      return;
    case ';':
      ++source_.next;
      token.kind = TokenKind::Semicolon;
      return;
    case '"': return string(token);
    case '+':
    case '-':
    case '.': return number(token);
    default: break;
  }
  if (is(c, Digit)) return number(token);
  if (is(c, Identifier)) return identifier(token);
  ++source_.next;
  token.kind = TokenKind::Error;
  describeUnexpectedByte(c, text_);
  view_ = text_;
}

void TextmapLexer::identifier(Token& token) {
  const char* const start = source_.next;
  const char* p = start;
  while (p < source_.limit && is(*p, Identifier)) ++p;
  source_.next = p;
  if (p < source_.limit) {  // all of it inside the buffer, as it is nearly always
    view_ = std::string_view(start, static_cast<std::size_t>(p - start));
    if (view_.size() > longestToken) return error(token, "an identifier longer than 65536 bytes");
    token.kind = TokenKind::Identifier;
    return;
  }
  text_.clear();
  tooLong_ = false;
  keep(start, p);
  while (source_.refill()) {
    p = source_.next;
    while (p < source_.limit && is(*p, Identifier)) ++p;
    keep(source_.next, p);
    source_.next = p;
    if (p < source_.limit) break;
  }
  if (source_.failed() && source_.next == source_.limit) return endOfInput(token);
  if (tooLong_) return error(token, "an identifier longer than 65536 bytes");
  view_ = text_;
  token.kind = TokenKind::Identifier;
}

void TextmapLexer::number(Token& token) {
  const char* const start = source_.next;
  const char* p = start + 1;  // after a sign, a digit or a '.'
  for (;;) {
    while (p < source_.limit && is(*p, NumberPart)) ++p;
    if (p < source_.limit && (*p == '+' || *p == '-') &&
        signContinues(std::string_view(start, static_cast<std::size_t>(p - start)), p[-1])) {
      ++p;
      continue;
    }
    break;
  }
  source_.next = p;
  if (p < source_.limit) {
    view_ = std::string_view(start, static_cast<std::size_t>(p - start));
  } else {
    // Cut by the buffer's end: byte by byte across refills.
    text_.clear();
    tooLong_ = false;
    keep(start, p);
    char last = p[-1];
    for (;;) {
      const int c = peek();
      if (c < 0) break;
      if (!is(c, NumberPart) && !((c == '+' || c == '-') && signContinues(text_, last))) break;
      last = static_cast<char>(c);
      keep(&last, &last + 1);
      ++source_.next;
    }
    if (source_.failed() && source_.next == source_.limit) return endOfInput(token);
    if (tooLong_) return error(token, "a number longer than 65536 bytes");
    view_ = text_;
  }
  if (view_.size() > longestToken) return error(token, "a number longer than 65536 bytes");
  const NumberText parsed = parseNumber(view_);
  if (parsed.kind == NumberText::Kind::Bad) {
    const std::string shown = view_.size() > 40 ? std::string(view_.substr(0, 40)) + "..." : std::string(view_);
    return error(token, "bad number '" + shown + "': " + std::string(parsed.problem));
  }
  token.kind = parsed.kind == NumberText::Kind::Integer ? TokenKind::Integer : TokenKind::Float;
  token.integer = parsed.integer;
  token.number = parsed.number;
}

void TextmapLexer::string(Token& token) {
  const char* const start = ++source_.next;  // after the opening quote
  const char* p = start;
  std::uint64_t lineEnds = 0;
  while (p < source_.limit && *p != '"' && *p != '\\') lineEnds += *p++ == '\n';
  line_ += lineEnds;
  source_.next = p;
  if (p < source_.limit && *p == '"') {  // no escape, all of it inside the buffer
    ++source_.next;
    view_ = std::string_view(start, static_cast<std::size_t>(p - start));
    if (view_.size() > longestToken) return error(token, "a string longer than 65536 bytes");
    token.kind = TokenKind::String;
    return;
  }
  text_.clear();
  tooLong_ = false;
  keep(start, p);
  for (;;) {
    p = source_.next;
    const char* const limit = source_.limit;
    while (p < limit && *p != '"' && *p != '\\') {
      if (*p == '\n') ++line_;
      ++p;
    }
    keep(source_.next, p);
    source_.next = p;
    if (p == limit) {
      if (source_.refill()) continue;
      break;
    }
    ++source_.next;
    if (*p == '"') {
      if (tooLong_) return error(token, "a string longer than 65536 bytes");
      view_ = text_;
      token.kind = TokenKind::String;
      return;
    }
    // A backslash: the byte after it stands for itself (\" and \\ among them).
    const int escaped = peek();
    if (escaped < 0) break;
    if (escaped == '\n') ++line_;
    keep(source_.next, source_.next + 1);
    ++source_.next;
  }
  if (source_.failed()) return endOfInput(token);
  return error(token, "a string opened with '\"' has no closing quote");
}

}  // namespace veldrun::udmf
