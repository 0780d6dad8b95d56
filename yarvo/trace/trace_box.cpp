// Text and binary data framed in box lines of TRACE_BOX_COLUMNS columns, the
// form in which every traced string and buffer appears.
#include <sql.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "trace_core.h"

namespace {

constexpr char kBoxOpen[] = "\t\t\t\t  | ";
constexpr char kBoxClose[] = " |\n";
constexpr int kBinaryRow = 10;

// Lays out pieces of text (each one column or more wide, never split) in box lines.
class Box {
 public:
  void put(const char* piece, size_t bytes, int columns) {
    if (column_ > 0 && column_ + columns > TRACE_BOX_COLUMNS) close_line();
    if (column_ == 0) trace_emit("%s", kBoxOpen);
    trace_emit("%.*s", static_cast<int>(bytes), piece);
    column_ += columns;
    if (column_ >= TRACE_BOX_COLUMNS) close_line();
  }
  void finish() {
    if (column_ > 0) close_line();
  }

 private:
  void close_line() {
    trace_emit("%*s%s", TRACE_BOX_COLUMNS - column_, "", kBoxClose);
    column_ = 0;
  }
  int column_ = 0;
};

void write_truncated() { trace_emit("%s%-40.40s%s", kBoxOpen, "(truncated)", kBoxClose); }

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of a UTF-8 sequence its lead byte announces; 0 for a byte that leads none.
size_t sequence_length(unsigned char c) {
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  if ((c & 0xFC) == 0xF8) return 5;
  if ((c & 0xFE) == 0xFC) return 6;
  return 0;
}

// The bytes of the well-formed UTF-8 sequence at p (at most avail bytes
// there), or 0 when none begins there: no overlong forms, no surrogates,
// nothing above U+10FFFF.
size_t valid_sequence(const unsigned char* p, size_t avail) {
  const unsigned char c = p[0];
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  }
  if (n == 0 || avail < n || p[1] < low || p[1] > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if (!is_continuation(p[k])) return 0;
  return n;
}

// A control character, or a byte that is no valid text, as a visible escape,
// so that data never starts a line of its own nor breaks the file's text.
size_t escape_byte(unsigned char c, char* out, size_t size) {
  const char* named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : nullptr;
  const int n = named != nullptr ? snprintf(out, size, "%s", named) : snprintf(out, size, "\\x%02X", c);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Walks a text of length bytes (a NUL ends it early) and frames each character.
class TextWalk {
 public:
  TextWalk(const char* text, size_t length, bool utf8)
      : p_(reinterpret_cast<const unsigned char*>(text)), length_(length), utf8_(utf8) {}
  void run(Box& box) {
    while (i_ < length_ && p_[i_] != 0) step(box);
  }

 private:
  bool inside(size_t at) const { return at < length_ && p_[at] != 0; }

  // Continuation bytes that follow position at, at most max of them, inside the text.
  size_t continuations(size_t at, size_t max) const {
    size_t k = 0;
    while (k < max && inside(at + k) && is_continuation(p_[at + k])) ++k;
    return k;
  }

  void step(Box& box) {
    const unsigned char c = p_[i_];
    if (is_control(c)) {
      char esc[8];
      const size_t n = escape_byte(c, esc, sizeof esc);
      box.put(esc, n, static_cast<int>(n));
      ++i_;
    } else if (c < 0x80) {
      box.put(reinterpret_cast<const char*>(p_ + i_), 1, 1);
      ++i_;
    } else if (!utf8_) {
      step_narrow(box);
    } else {
      step_sequence(box, c);
    }
  }

  // Narrow text, a column per byte: a well-formed UTF-8 sequence is written as
  // it is, any other byte of 0x80 or above escaped.
  void step_narrow(Box& box) {
    const size_t n = valid_sequence(p_ + i_, available());
    if (n > 0) {
      box.put(reinterpret_cast<const char*>(p_ + i_), n, static_cast<int>(n));
      i_ += n;
      return;
    }
    char esc[8];
    const size_t w = escape_byte(p_[i_], esc, sizeof esc);
    box.put(esc, w, static_cast<int>(w));
    ++i_;
  }

  // The bytes from the current one to the end of the text (its length or its NUL).
  size_t available() const {
    size_t k = 0;
    while (inside(i_ + k) && k < 4) ++k;
    return k;
  }

  void step_sequence(Box& box, unsigned char lead) {
    const size_t want = sequence_length(lead);
    if (want == 0) {  // a stray continuation byte or 0xFE/0xFF: one '#' for it and its followers
      box.put("#", 1, 1);
      i_ += 1 + continuations(i_ + 1, length_);
      return;
    }
    const size_t k = continuations(i_ + 1, want - 1);
    const bool cut_by_end = !inside(i_ + 1 + k);
    if (k == want - 1 || cut_by_end) {
      box.put(reinterpret_cast<const char*>(p_ + i_), 1 + k, 1);
    } else {
      box.put("#", 1, 1);  // broken by a byte that belongs to no sequence: that byte is taken on its own
    }
    i_ += 1 + k;
  }

  const unsigned char* p_;
  size_t length_;
  bool utf8_;
  size_t i_ = 0;
};

}  // namespace

extern "C" {

void trace_emit_string(const char* text, SQLLEN length, int utf8) {
  if (text == nullptr) return;
  if (length == SQL_NTS) length = static_cast<SQLLEN>(strnlen(text, TRACE_STRING_LIMIT + 1));
  if (length <= 0) return;
  const bool truncated = length > TRACE_STRING_LIMIT;
  if (truncated) length = TRACE_STRING_LIMIT;
  Box box;
  TextWalk(text, static_cast<size_t>(length), utf8 != 0).run(box);
  box.finish();
  if (truncated) write_truncated();
}

void trace_emit_binary(const void* data, SQLLEN length) {
  if (data == nullptr || length <= 0) return;
  const bool truncated = length > TRACE_BINARY_LIMIT;
  if (truncated) length = TRACE_BINARY_LIMIT;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (SQLLEN row = 0; row < length; row += kBinaryRow) {
    char line[TRACE_BOX_COLUMNS + 1];
    memset(line, ' ', TRACE_BOX_COLUMNS);
    line[TRACE_BOX_COLUMNS] = '\0';
    for (SQLLEN i = 0; i < kBinaryRow && row + i < length; ++i) {
      const unsigned char b = bytes[row + i];
      line[3 * i] = kHex[b >> 4];
      line[3 * i + 1] = kHex[b & 0x0F];
      line[30 + i] = std::isprint(b) ? static_cast<char>(b) : '.';
    }
    trace_emit_string(line, TRACE_BOX_COLUMNS, 0);
  }
  if (truncated) write_truncated();
}

}  // extern "C"
