// Text handling of the fake drivers: narrow and wide (4-byte) arguments read
// as UTF-8, answers written back in the caller's width with ODBC truncation.
#pragma once

#include <sql.h>

#include <algorithm>
#include <string>
#include <type_traits>

namespace fd {

static_assert(sizeof(SQLWCHAR) == 4, "wide text is UTF-32");

std::string utf8_from_wide(const SQLWCHAR* text, size_t count);
std::u32string utf32_from_utf8(const std::string& text);

// Reads a text argument: count characters, or up to the terminator for SQL_NTS.
// Any other negative count reads nothing.
template <class CH>
std::string read_text(const CH* text, long count) {
  if (!text) return {};
  size_t n = 0;
  if (count == SQL_NTS) {
    while (text[n]) ++n;
  } else if (count > 0) {
    n = static_cast<size_t>(count);
  }
  if constexpr (std::is_same_v<CH, SQLWCHAR>) {
    return utf8_from_wide(text, n);
  } else {
    return std::string(reinterpret_cast<const char*>(text), n);
  }
}

// Length of value in characters of the caller's width.
template <class CH>
long text_chars(const std::string& value) {
  if constexpr (std::is_same_v<CH, SQLWCHAR>) {
    return static_cast<long>(utf32_from_utf8(value).size());
  } else {
    return static_cast<long>(value.size());
  }
}

// Writes value into buffer (capacity in characters, terminator included) and
// returns true when it had to be cut. No buffer or no capacity writes nothing
// and cuts nothing: the caller only asks for the length.
template <class CH>
bool write_text(const std::string& value, CH* buffer, long capacity) {
  if (!buffer || capacity <= 0) return false;
  if constexpr (std::is_same_v<CH, SQLWCHAR>) {
    const std::u32string wide = utf32_from_utf8(value);
    const size_t n = std::min(wide.size(), static_cast<size_t>(capacity - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<SQLWCHAR>(wide[i]);
    buffer[n] = 0;
    return n < wide.size();
  } else {
    const size_t n = std::min(value.size(), static_cast<size_t>(capacity - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<CH>(value[i]);
    buffer[n] = 0;
    return n < value.size();
  }
}

}  // namespace fd
