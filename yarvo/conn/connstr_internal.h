// The connect-string grammar shared by the parser, the writer and the file
// data source code: where a segment ends, and how one pair is written back.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace yarvo::connstr {

// The "}" that closes a brace opened just before p, or npos when none does.
// Inside braces "}}" stands for a literal "}" (the ODBC convention), so a
// quoted value can hold a "}" and never ends early: everything that reads
// segments (the parser, the writer, the trace masker) finds the end here.
inline std::size_t closing_brace(std::string_view text, std::size_t p) noexcept {
  for (; p < text.size(); ++p) {
    if (text[p] != '}') continue;
    if (p + 1 < text.size() && text[p + 1] == '}') {
      ++p;  // an escaped "}"
      continue;
    }
    return p;
  }
  return std::string_view::npos;
}

// The end of the segment that starts at p: the first ";" outside braces, or
// the terminator. A "{" hides everything up to its closing "}"; one that is
// never closed hides the rest of the string.
inline const char* segment_end(const char* p) noexcept {
  const std::string_view text(p);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';') return p + i;
    if (text[i] == '{') {
      const std::size_t close = closing_brace(text, i + 1);
      if (close == std::string_view::npos) return p + text.size();
      i = close;
    }
  }
  return p + text.size();
}

// Whether text, placed between two separators, reads back as exactly one
// segment: no ";" outside braces, and no brace left open to swallow the
// segments after it.
inline bool whole_segment(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';') return false;
    if (text[i] == '{') {
      const std::size_t close = closing_brace(text, i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    }
  }
  return true;
}

// Bounded writing into a caller's buffer that stays terminated; once
// something did not fit, every later append fails too.
class Appender {
 public:
  Appender(char* out, std::size_t size) noexcept : out_(out), size_(size) {
    if (size_ > 0)
      out_[0] = '\0';
    else
      ok_ = false;
  }
  bool append(std::string_view s) noexcept {
    if (!ok_ || s.size() >= size_ - used_) return ok_ = false;
    std::memcpy(out_ + used_, s.data(), s.size());
    used_ += s.size();
    out_[used_] = '\0';
    return true;
  }
  bool ok() const noexcept { return ok_; }
  std::size_t length() const noexcept { return used_; }
  // What was written from mark on; dropping it puts the buffer back there.
  std::string_view since(std::size_t mark) const noexcept { return std::string_view(out_ + mark, used_ - mark); }
  void drop_since(std::size_t mark) noexcept {
    if (mark >= used_) return;
    used_ = mark;
    out_[used_] = '\0';
  }

 private:
  char* out_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

// Appends key "=" value so that the pair parses back with the same key: the
// value goes in braces, each "}" in it doubled, when it would otherwise run
// into the next segment (a ";" outside braces, a brace left open). False
// when the pair cannot be written that way (a key holding "=", a key whose
// own braces swallow the pair) or does not fit.
bool append_pair(Appender& out, std::string_view key, std::string_view value);

// ASCII letters compared without regard to case, the same in every locale.
bool equal_nocase(std::string_view a, std::string_view b) noexcept;

// Whether a key names the password (PWD or Password), as a driver or a later
// read of a saved file would take it: blanks around it, quotes of the INI
// engine's key comparison and braces around it ignored, without regard to case.
bool is_password_key(std::string_view key) noexcept;

// The same comparison for any keyword of the manager (DSN, FILEDSN, ...).
bool is_keyword(std::string_view key, std::string_view keyword) noexcept;

}  // namespace yarvo::connstr
