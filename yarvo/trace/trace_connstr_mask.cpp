// The password masker of traced connect strings: every value whose key names
// a password is replaced by asterisks, whichever way the string is read.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "../conn/connstr_internal.h"
#include "trace_connstr.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// A key that names a password: PWD as a driver or the configuration store
// compares it, or any key ending in those letters (OLDPWD, NEWPWD).
bool password_key(std::string_view key) {
  if (yarvo::connstr::is_password_key(key)) return true;
  while (!key.empty() && (is_blank(key.back()) || is_quote(key.back()))) key.remove_suffix(1);
  return key.size() >= 3 && fold(key[key.size() - 3]) == 'P' && fold(key[key.size() - 2]) == 'W' &&
         fold(key.back()) == 'D';
}

// Where a value that opens with '{' ends for a reader that takes "}}" as an
// escaped brace: after its closing brace, then up to the next ';'.
size_t braced_end(std::string_view s, size_t open) {
  size_t i = open + 1;
  while (i < s.size()) {
    if (s[i] == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') {
        i += 2;
        continue;
      }
      break;
    }
    ++i;
  }
  if (i >= s.size()) return s.size();
  const size_t semi = s.find(';', i + 1);
  return semi == std::string_view::npos ? s.size() : semi;
}

// The same for a value in quotes: after the closing quote, then up to the next ';'.
size_t quoted_end(std::string_view s, size_t open) {
  const size_t close = s.find(s[open], open + 1);
  if (close == std::string_view::npos) return s.size();
  const size_t semi = s.find(';', close + 1);
  return semi == std::string_view::npos ? s.size() : semi;
}

// The end of a password value starting at begin: the furthest of the parser's
// segment end and the ends other readers would find.
size_t value_end(std::string_view s, size_t begin, size_t parser_end) {
  size_t open = begin;
  while (open < parser_end && is_blank(s[open])) ++open;
  size_t end = parser_end;
  if (open < s.size() && s[open] == '{')
    end = std::max(end, braced_end(s, open));
  else if (open < s.size() && is_quote(s[open]))
    end = std::max(end, quoted_end(s, open));
  return end;
}

}  // namespace

namespace {

// Where a segment ends for a reader that knows nothing of braces or quotes: the next ';'.
const char* plain_segment_end(const char* p) noexcept {
  const char* semi = std::strchr(p, ';');
  return semi != nullptr ? semi : p + std::strlen(p);
}

// Masks the value of every segment with a password key, segments ending where
// end_of says; found in original, masked in text (the same bytes).
void mask_segments(char* text, const std::string& original, const char* (*end_of)(const char*)) {
  const std::string_view s(original);
  const char* base = original.c_str();
  for (const char* p = base; *p != '\0';) {
    const char* end = end_of(p);
    const std::string_view segment(p, static_cast<size_t>(end - p));
    const size_t eq = segment.find('=');
    if (eq != std::string_view::npos && password_key(segment.substr(0, eq))) {
      const size_t begin = static_cast<size_t>(p - base) + eq + 1;
      const size_t stop = value_end(s, begin, static_cast<size_t>(end - base));
      std::memset(text + begin, '*', stop - begin);
    }
    if (*end == '\0') break;
    p = end + 1;
  }
}

void mask_passwords(char* text) {
  // Segments are found on an unmasked copy, so that masking never changes how
  // the rest of the string reads. Both readings are masked: the parser's, and
  // that of a driver which splits at every ';' and so takes a password key
  // inside the braced or quoted value of another key for the password.
  const std::string original(text);
  mask_segments(text, original, yarvo::connstr::segment_end);
  mask_segments(text, original, plain_segment_end);
}

}  // namespace

extern "C" int _trace_connstr_hidepwd(char* text) {
  if (text == nullptr) return 0;
  try {
    mask_passwords(text);
  } catch (...) {
    std::memset(text, '*', std::strlen(text));  // no memory to read it: show none of it
  }
  return 0;
}
