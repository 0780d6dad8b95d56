// Recognising the keywords of a connect string the way a driver, or a later
// read of a saved file data source, recognises them.
#include <string_view>

#include "connstr_internal.h"

namespace yarvo::connstr {

namespace {

unsigned char fold(unsigned char c) noexcept { return c >= 'a' && c <= 'z' ? c - 32 : c; }

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view s) noexcept {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The part of a key that the INI engine compares once the key is in a file:
// leading quotes skipped, cut at the first single and then the first double
// quote.
std::string_view unquoted(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == '\'' || s.front() == '"')) s.remove_prefix(1);
  s = s.substr(0, s.find('\''));
  return s.substr(0, s.find('"'));
}

}  // namespace

bool equal_nocase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool is_keyword(std::string_view key, std::string_view keyword) noexcept {
  return equal_nocase(trimmed(unquoted(trimmed(key))), keyword);
}

bool is_password_key(std::string_view key) noexcept {
  // Drivers take the password as PWD or as Password, some a key in braces.
  std::string_view k = trimmed(unquoted(trimmed(key)));
  if (k.size() >= 2 && k.front() == '{' && k.back() == '}') k = trimmed(k.substr(1, k.size() - 2));
  return equal_nocase(k, "PWD") || equal_nocase(k, "PASSWORD");
}

}  // namespace yarvo::connstr
