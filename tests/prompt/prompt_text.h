// Text of the stand-in prompt library: UTF-8 to and from the wide characters
// of the wide entry, without the process locale (tests set their own).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace prompt_standin {

// Characters that are not Unicode scalar values become U+FFFD.
std::string wide_to_utf8(std::wstring_view text);
// Each byte that does not start a well-formed sequence becomes U+FFFD.
std::wstring utf8_to_wide(std::string_view text);

// The narrow entry passes text through as it is.
inline std::string to_utf8(std::string_view text) { return std::string(text); }
inline std::string to_utf8(std::wstring_view text) { return wide_to_utf8(text); }
template <class Char>
std::basic_string<Char> from_utf8(std::string_view text);
template <>
inline std::string from_utf8<char>(std::string_view text) {
  return std::string(text);
}
template <>
inline std::wstring from_utf8<wchar_t>(std::string_view text) {
  return utf8_to_wide(text);
}

}  // namespace prompt_standin
