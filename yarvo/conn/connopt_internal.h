// Helpers shared by the connection option and attribute workers: the option
// identifiers they treat alike, owned string copies of either width, and the
// tracing switches they reach under the global mutex.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "dm_handles.h"
#include "dm_stmt_state.h"

namespace yarvo::connopt {

inline constexpr uint16_t kOptAccessMode = SQL_ACCESS_MODE;
inline constexpr uint16_t kOptAutocommit = SQL_AUTOCOMMIT;
inline constexpr uint16_t kOptLoginTimeout = SQL_LOGIN_TIMEOUT;
inline constexpr uint16_t kOptTrace = SQL_OPT_TRACE;
inline constexpr uint16_t kOptTraceFile = SQL_OPT_TRACEFILE;
inline constexpr uint16_t kOptTranslateDll = SQL_TRANSLATE_DLL;
inline constexpr uint16_t kOptTranslateOption = SQL_TRANSLATE_OPTION;
inline constexpr uint16_t kOptTxnIsolation = SQL_TXN_ISOLATION;
inline constexpr uint16_t kOptCurrentQualifier = SQL_CURRENT_QUALIFIER;
inline constexpr uint16_t kOptOdbcCursors = SQL_ODBC_CURSORS;
inline constexpr uint16_t kOptQuietMode = SQL_QUIET_MODE;
inline constexpr uint16_t kOptPacketSize = SQL_PACKET_SIZE;
inline constexpr uint16_t kFirstDriverOption = SQL_CONNECT_OPT_DRVR_START;
inline constexpr int32_t kAttrAutoIpd = SQL_ATTR_AUTO_IPD;

// Characters of the buffer an ODBC 2 string option is read into.
inline constexpr int kOptionStringChars = 256;

// Options the driver's SQLSetConnectAttr/SQLGetConnectAttr may not receive
// from the option functions: asynchronous enable, connection timeout,
// connection dead, automatic IPD and metadata id.
constexpr bool refused_by_attr_entry(uint32_t option) noexcept {
  return option == SQL_ATTR_ASYNC_ENABLE || option == SQL_ATTR_CONNECTION_TIMEOUT ||
         option == SQL_ATTR_CONNECTION_DEAD || option == SQL_ATTR_AUTO_IPD || option == SQL_ATTR_METADATA_ID;
}

// Integer options handed to the driver's attribute entry with length 0.
constexpr bool integer_option(uint32_t option) noexcept {
  switch (option) {
    case SQL_ACCESS_MODE:
    case SQL_AUTOCOMMIT:
    case SQL_LOGIN_TIMEOUT:
    case SQL_TRANSLATE_OPTION:
    case SQL_TXN_ISOLATION:
    case SQL_ODBC_CURSORS:
    case SQL_QUIET_MODE:
    case SQL_PACKET_SIZE: return true;
    default: return false;
  }
}

// Options whose value is pointer-sized in the ODBC API: the asynchronous
// switch and the cursor library choice (SQLULEN) and the quiet mode's window
// handle. Every other integer option is an SQLUINTEGER.
inline constexpr uint16_t kPointerSizedOptions[] = {SQL_ASYNC_ENABLE, SQL_ODBC_CURSORS, SQL_QUIET_MODE};

// Bytes an integer option's value takes as the ODBC API types it.
constexpr size_t option_value_width(uint32_t option) noexcept {
  for (const uint16_t o : kPointerSizedOptions)
    if (o == option) return sizeof(SQLULEN);
  return sizeof(SQLUINTEGER);
}

// Stores v at place in `width` bytes (8, 4, 2 or 1), cut to them.
inline void put_integer(void* place, uint64_t v, size_t width) noexcept {
  const auto u32 = static_cast<uint32_t>(v);
  const auto u16 = static_cast<uint16_t>(v);
  const auto u8 = static_cast<uint8_t>(v);
  const void* from = width == 8   ? static_cast<const void*>(&v)
                     : width == 4 ? static_cast<const void*>(&u32)
                     : width == 2 ? static_cast<const void*>(&u16)
                                  : static_cast<const void*>(&u8);
  std::memcpy(place, from, width);
}

// Reads back an integer stored at an option's value width (4 or 8 bytes).
inline uint64_t get_integer(const void* place, size_t width) noexcept {
  if (width == 8) {
    uint64_t v;
    std::memcpy(&v, place, sizeof v);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, place, sizeof v);
  return v;
}

// The string attributes the attribute functions convert themselves on a width
// mismatch (trace file, translate library, current catalog).
constexpr bool converted_attr(int32_t attr) noexcept {
  return attr == SQL_ATTR_TRACEFILE || attr == SQL_ATTR_TRANSLATE_LIB || attr == SQL_ATTR_CURRENT_CATALOG;
}

// Statement states of a data-at-execution sequence (need data, must put, can put).
constexpr bool in_data_at_exec(int32_t stmt_state) noexcept {
  return stmt_state >= SS_NEED_DATA && stmt_state <= SS_CAN_PUT;
}

// A malloc'd, terminated copy of a string of the given width ('W': wchar_t
// characters), taking at most `units` units (stopping early at a terminator),
// or up to the terminator when units < 0. NULL when out of memory or when s
// is NULL.
inline void* copy_string(const void* s, long units, char width) noexcept {
  if (s == nullptr) return nullptr;
  if (width == 'W') {
    const auto* w = static_cast<const wchar_t*>(s);
    const size_t n = units < 0 ? std::wcslen(w) : ::wcsnlen(w, static_cast<size_t>(units));
    auto* out = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
    if (out == nullptr) return nullptr;
    std::wmemcpy(out, w, n);
    out[n] = L'\0';
    return out;
  }
  const auto* a = static_cast<const char*>(s);
  const size_t n = units < 0 ? std::strlen(a) : ::strnlen(a, static_cast<size_t>(units));
  auto* out = static_cast<char*>(std::malloc(n + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, a, n);
  out[n] = '\0';
  return out;
}

// Whether a string of the caller's width is empty (its first unit is 0).
inline bool empty_string(const void* s, char width) noexcept {
  return width == 'W' ? *static_cast<const wchar_t*>(s) == L'\0' : *static_cast<const char*>(s) == '\0';
}

// The worker of SQLGetConnectOption with the capacity of a string answer in
// characters of the caller's width (cut with "01004" beyond it).
SQLRETURN get_connect_option(dm_dbc* dbc, SQLUSMALLINT fOption, SQLPOINTER pvParam, char width, int chars);

// Keeps what the manager records of an option the driver accepted, or that
// was set while unconnected: the options it has a copy of, in every state
// (a string of `units` characters, to its terminator when negative), except
// those that only a connect uses or that the pool matches by. Any other
// option set on a connected driver marks the connection as carrying what a
// pooled connection could not be brought back from.
SQLRETURN record_option(dm_dbc* dbc, uint32_t option, SQLULEN value, char width, long units);

// Tracing, each under the global mutex (the workers run without it).
bool tracing_on() noexcept;
// False when tracing was asked to start and the trace file could not be opened.
bool switch_tracing(bool on) noexcept;
// Names the trace file unless tracing is on; false when it is on.
bool name_trace_file(const char* name) noexcept;
// A malloc'd copy of the current trace file name, or NULL.
char* current_trace_file() noexcept;

}  // namespace yarvo::connopt
