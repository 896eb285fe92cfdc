// A recogniser of the common, well-formed block header and assignment, and nothing else.
#include "udmf/PlainReading.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/AsciiCase.h"
#include "udmf/TextmapBytes.h"
#include "udmf/TextmapLexer.h"
#include "udmf/TextmapNumbers.h"

namespace veldrun::udmf {

namespace {

// A cursor that fails rather than look past the buffer's end: what lies across a refill is
// left to the lexer.
class Cursor {
 public:
  Cursor(const char* from, const char* limit) : p_(from), limit_(limit) {}

  PlainRead position() const { return {p_, lineEnds_}; }
  const char* at() const { return p_; }

  // Spaces and comments, up to the next other byte, which must lie within the buffer. Inlined
  // for the common case; the rest is out of line, so as not to weigh on it.
  bool blanks() {
    // Between the tokens of an editor's TEXTMAP: nothing, or one space or line end.
    if (*p_ == ' ' || *p_ == '\n') {
      lineEnds_ += *p_ == '\n';
      ++p_;
    }
    if (!is(*p_, Space) && *p_ != '/') return p_ != limit_;  // the NUL at the limit is no space
    return blanksAndComments();
  }

  // The '=' after a key, with the spaces and comments around it.
  bool equals() {
    if (p_[0] == ' ' && p_[1] == '=' && p_[2] == ' ' && !is(p_[3], Space) && p_[3] != '/') {
      p_ += 3;  // as editors write it
      return p_ != limit_;
    }
    return blanks() && take('=') && blanks();
  }

  bool take(char mark) {
    if (*p_ != mark) return false;
    ++p_;
    return true;
  }

  // A letter or '_', then letters, digits and '_': a key, or a keyword value.
  bool identifier() {
    if (!is(*p_, Identifier) || is(*p_, Digit)) return false;
    const char* q = p_ + 1;
    while (is(*q, Identifier)) ++q;  // up to the NUL at the limit at most
    if (q == limit_ || static_cast<std::size_t>(q - p_) > longestToken) return false;
    p_ = q;
    return true;
  }

  // The number token the lexer would take (a sign, then the bytes that may continue a number),
  // when it is a plain decimal as editors write nearly every number: digits with at most one
  // '.', no more than 18 of them (always in range), and no 0 before another digit without a '.'
  // (that is octal, which may hold a bad digit). Anything else is the lexer's to read.
  bool plainDecimal() {
    const char* q = p_;
    if (*q == '+' || *q == '-') ++q;
    const char* const digitsStart = q;
    while (is(*q, Digit)) ++q;
    const bool point = *q == '.';
    if (point) {
      ++q;
      while (is(*q, Digit)) ++q;
    }
    const auto length = static_cast<std::size_t>(q - digitsStart);
    const std::size_t digits = length - (point ? 1 : 0);
    if (is(*q, NumberPart) || q == limit_ || digits == 0 || digits > 18) return false;
    if (!point && length > 1 && *digitsStart == '0') return false;
    p_ = q;
    return true;
  }

  // A quoted string closed within the buffer; a backslash takes the byte after it, whatever it
  // is. Tells whether it held one.
  bool string(bool& escapes) {
    const char* q = p_ + 1;
    std::uint64_t lineEnds = 0;
    bool backslash = false;
    for (;; ++q) {
      while (!is(*q, StringStop)) ++q;
      if (*q == '"' || q == limit_) break;
      if (*q == '\\') {
        backslash = true;
        if (++q == limit_) return false;
      }
      lineEnds += *q == '\n';
    }
    // Kept whole by the lexer up to its longest token, escapes resolved or not.
    if (q == limit_ || static_cast<std::size_t>(q - p_ - 1) > longestToken) return false;
    escapes = backslash;
    lineEnds_ += lineEnds;
    p_ = q + 1;
    return true;
  }

 private:
  [[gnu::noinline]] bool blanksAndComments() {
    for (;;) {
      p_ = skipSpaces(p_, limit_, lineEnds_);
      if (p_ == limit_) return false;
      if (*p_ != '/') return true;
      if (limit_ - p_ < 2) return false;
      if (p_[1] == '/') {
        const void* end = std::memchr(p_ + 2, '\n', static_cast<std::size_t>(limit_ - p_ - 2));
        if (end == nullptr) return false;
        p_ = static_cast<const char*>(end);  // the line end is a space
      } else if (p_[1] == '*') {
        const char* close = blockCommentEnd(p_ + 2);
        if (close == nullptr) return false;
        lineEnds_ += static_cast<std::uint64_t>(std::count(p_ + 2, close, '\n'));
        p_ = close;
      } else {
        return true;  // a '/' alone, which nothing here takes
      }
    }
  }

  // After "/*": the byte after the closing "*/", or null when it is not within the buffer.
  const char* blockCommentEnd(const char* q) const {
    for (;;) {
      const void* star = std::memchr(q, '*', static_cast<std::size_t>(limit_ - q));
      if (star == nullptr) return nullptr;
      q = static_cast<const char*>(star) + 1;
      if (q == limit_) return nullptr;
      if (*q == '/') return q + 1;
    }
  }

  const char* p_;
  const char* const limit_;
  std::uint64_t lineEnds_ = 0;
};

std::string_view between(const char* from, const char* to) { return {from, static_cast<std::size_t>(to - from)}; }

// The value of a chosen key, as the lexer and the parser make it; false to leave it to them.
bool valueAt(Cursor& cursor, Value& value) {
  const char* const start = cursor.at();
  if (*start == '"') {
    bool escapes = false;
    if (!cursor.string(escapes) || escapes) return false;  // escapes resolved by the lexer
    value.kind = Value::Kind::String;
    value.text = between(start + 1, cursor.at() - 1);
    return true;
  }
  if (is(*start, Digit) || *start == '+' || *start == '-' || *start == '.') {
    if (!cursor.plainDecimal()) return false;
    const NumberText number = parseNumber(between(start, cursor.at()));
    value.kind = number.kind == NumberText::Kind::Integer ? Value::Kind::Integer : Value::Kind::Float;
    value.integer = number.integer;
    value.number = number.number;
    return number.kind != NumberText::Kind::Bad;
  }
  if (!cursor.identifier()) return false;
  value.kind = Value::Kind::Keyword;  // as written
  value.text = between(start, cursor.at());
  return true;
}

// The value of a key nobody reads: only checked.
bool skipValue(Cursor& cursor) {
  const char c = *cursor.at();
  bool escapes = false;
  if (c == '"') return cursor.string(escapes);
  if (is(c, Digit) || c == '+' || c == '-' || c == '.') return cursor.plainDecimal();
  return cursor.identifier();
}

}  // namespace

PlainRead readPlainAssignments(const char* from, const char* limit, const KeyChoice& keys, Handler& handler,
                               std::string& lowerKey) {
  Cursor cursor(from, limit);
  PlainRead done{from, 0};
  for (;;) {
    if (!cursor.blanks()) return done;
    done = cursor.position();  // spaces and comments are passed over whatever follows them
    const char* const keyStart = cursor.at();
    if (!cursor.identifier()) return done;
    std::string_view key = between(keyStart, cursor.at());
    const bool chosen = keys.wants(key);
    if (!cursor.equals()) return done;
    Value value;
    if (!(chosen ? valueAt(cursor, value) : skipValue(cursor))) return done;
    if (!(cursor.blanks() && cursor.take(';'))) return done;
    if (chosen) {
      if (std::any_of(key.begin(), key.end(), isAsciiUpper)) {
        lowerKey.assign(key);
        lowerAsciiInPlace(lowerKey);
        key = lowerKey;
      }
      handler.blockAssignment(key, value);
    }
    done = cursor.position();
  }
}

PlainHeader readPlainBlockHeader(const char* from, const char* limit) {
  Cursor cursor(from, limit);
  PlainHeader header;
  if (!cursor.blanks()) return header;
  const char* const typeStart = cursor.at();
  header.lineEndsBefore = cursor.position().lineEnds;
  if (!cursor.identifier()) return header;
  header.type = between(typeStart, cursor.at());
  if (!(cursor.blanks() && cursor.take('{'))) return header;
  header.found = true;
  header.read = cursor.position();
  return header;
}

}  // namespace veldrun::udmf
