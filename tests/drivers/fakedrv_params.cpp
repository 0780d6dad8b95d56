// The fake drivers' parameter binding, cursor names and ODBC 2 scroll and
// parameter options: they record their arguments and keep what a later call reads.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <string>

#include "fakedrv_state.h"

// Takes in what the application sets up before an execution and stores it on the statement handle.
// Each entry point records its arguments first, then lets Call::begin check the handle and apply
// scripted outcomes, and only then changes the statement. Parameter bindings go into stmt->params,
// while cursor names, parameter set sizes and rowset sizes go into stmt->attrs, where the
// execution code looks the sizes up. The narrow and wide cursor name functions share templates
// that differ in character type and recorded name.
#define FD_EXPORT extern "C" __attribute__((visibility("default")))

namespace fd {
namespace {

// The statement's cursor name is kept among its attributes under a key no
// ODBC attribute uses.
constexpr SQLINTEGER kCursorNameKey = -100000;

long long address(const void* p) { return static_cast<long long>(reinterpret_cast<uintptr_t>(p)); }

// Keeps the application's pointers, not the values behind them, so the buffers must stay valid
// until the statement has run. Binding a number again replaces its earlier binding.
SQLRETURN bind_parameter(Call& c, SQLHSTMT hstmt, SQLUSMALLINT number, const ParamBinding& binding) {
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Parameters count from 1. There is no upper check, because the statement text is not consulted.
  if (number == 0) return c.fail(stmt, "07009", "Invalid descriptor index");
  stmt->params[number] = binding;
  return c.done(stmt, SQL_SUCCESS);
}

// The name in as is what the record shows and what scripts are matched against, so each exported
// variant passes its own.
template <class CH>
SQLRETURN set_cursor_name(const char* as, SQLHSTMT hstmt, CH* name, SQLSMALLINT length) {
  Call c(as);
  c.handle("StatementHandle", hstmt).text("CursorName", name, length).num("NameLength", length);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Checked after begin, so an invalid handle or a scripted failure takes precedence over the null
  // name.
  if (!name) return c.fail(stmt, "HY009", "Invalid use of null pointer");
  Value v;
  v.is_text = true;
  v.text = read_text(name, length);
  stmt->attrs[kCursorNameKey] = v;
  return c.done(stmt, SQL_SUCCESS);
}

// Reports a generated name until one has been set. It depends on the handle's address alone, so
// repeated calls for one statement agree: an address ending in 416 gives "SQL_CUR416".
template <class CH>
SQLRETURN get_cursor_name(const char* as, SQLHSTMT hstmt, CH* buffer, SQLSMALLINT capacity, SQLSMALLINT* length) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("BufferLength", capacity);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  auto it = stmt->attrs.find(kCursorNameKey);
  const std::string name = it != stmt->attrs.end() ? it->second.text : "SQL_CUR" + std::to_string(address(stmt) % 1000);
  // The full length is reported before the text is written, so after truncation the application
  // knows how large a buffer it needs.
  if (length) *length = static_cast<SQLSMALLINT>(text_chars<CH>(name));
  c.out_str("CursorName", name);
  // A true result means that the name was cut, which turns success into a warning with SQLSTATE
  // 01004.
  if (!write_text(name, buffer, capacity)) return c.done(stmt, SQL_SUCCESS);
  c.post(stmt, "01004", "String data, right truncated");
  return c.done(stmt, SQL_SUCCESS_WITH_INFO);
}

}  // namespace
}  // namespace fd

using fd::Call;
using fd::Handle;

// The SQL type, column size and decimal digits go into the record only; the binding keeps what is
// needed to read or write the buffers.
FD_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT param_type,
                                             SQLSMALLINT c_type, SQLSMALLINT sql_type, SQLULEN column_size,
                                             SQLSMALLINT digits, SQLPOINTER value, SQLLEN buffer_length,
                                             SQLLEN* indicator) {
  Call c("SQLBindParameter");
  c.handle("StatementHandle", hstmt).num("ParameterNumber", number).num("InputOutputType", param_type);
  c.num("ValueType", c_type).num("ParameterType", sql_type).num("ColumnSize", static_cast<long long>(column_size));
  c.num("DecimalDigits", digits).num("ParameterValuePtr", fd::address(value)).num("BufferLength", buffer_length);
  c.num("StrLen_or_IndPtr", fd::address(indicator));
  return fd::bind_parameter(c, hstmt, number, fd::ParamBinding{param_type, c_type, value, buffer_length, indicator});
}

#ifdef FAKEDRV_ODBC3
// This older form has no direction and no buffer length, so the binding is an input parameter with
// a capacity of 0.
FD_EXPORT SQLRETURN SQL_API SQLBindParam(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                                         SQLULEN column_size, SQLSMALLINT digits, SQLPOINTER value, SQLLEN* indicator) {
  Call c("SQLBindParam");
  c.handle("StatementHandle", hstmt).num("ParameterNumber", number).num("ValueType", c_type);
  c.num("ParameterType", sql_type).num("LengthPrecision", static_cast<long long>(column_size));
  c.num("ParameterScale", digits).num("ParameterValue", fd::address(value));
  c.num("StrLen_or_Ind", fd::address(indicator));
  return fd::bind_parameter(c, hstmt, number, fd::ParamBinding{SQL_PARAM_INPUT, c_type, value, 0, indicator});
}
#endif

FD_EXPORT SQLRETURN SQL_API SQLParamOptions(SQLHSTMT hstmt, SQLULEN rows, SQLULEN* processed) {
  Call c("SQLParamOptions");
  c.handle("hstmt", hstmt).num("crow", static_cast<long long>(rows)).num("pirow", fd::address(processed));
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  fd::Value v;
  v.size = 8;
  v.number = static_cast<long long>(rows);
  // Stored under the ODBC 3 attribute, so both ways of setting the parameter count meet in one
  // entry. A later execution with 3 here reads three rows of each bound input parameter.
  stmt->attrs[SQL_ATTR_PARAMSET_SIZE] = v;
  return c.done(stmt, SQL_SUCCESS);
}

// Of the three options the rowset size is the one kept. Concurrency and keyset size are recorded
// but change nothing on the statement.
FD_EXPORT SQLRETURN SQL_API SQLSetScrollOptions(SQLHSTMT hstmt, SQLUSMALLINT concurrency, SQLLEN keyset,
                                                SQLUSMALLINT rowset) {
  Call c("SQLSetScrollOptions");
  c.handle("hstmt", hstmt).num("fConcurrency", concurrency).num("crowKeyset", keyset).num("crowRowset", rowset);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  fd::Value v;
  v.size = 8;
  v.number = rowset;
  // SQLSetPos of an ODBC 2 driver takes its rowset from this attribute; with 10 here, row 11 is
  // out of range.
  stmt->attrs[SQL_ROWSET_SIZE] = v;
  return c.done(stmt, SQL_SUCCESS);
}

// Cursor names under the names the variant exports.
#if !defined(FAKEDRV_A_NAMES) && !defined(FAKEDRV_NO_NARROW)
FD_EXPORT SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT h, SQLCHAR* name, SQLSMALLINT len) {
  // Built when the variant exports narrow functions without a suffix; the A variant replaces this
  // pair, so the two do not appear together.
  return fd::set_cursor_name("SQLSetCursorName", h, name, len);
}
FD_EXPORT SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT h, SQLCHAR* buf, SQLSMALLINT cap, SQLSMALLINT* len) {
  return fd::get_cursor_name("SQLGetCursorName", h, buf, cap, len);
}
#endif
#if defined(FAKEDRV_A_NAMES)
// The suffix stays in the recorded name, but a script for plain SQLSetCursorName still applies,
// because lookups also try the name without it.
FD_EXPORT SQLRETURN SQL_API SQLSetCursorNameA(SQLHSTMT h, SQLCHAR* name, SQLSMALLINT len) {
  return fd::set_cursor_name("SQLSetCursorNameA", h, name, len);
}
FD_EXPORT SQLRETURN SQL_API SQLGetCursorNameA(SQLHSTMT h, SQLCHAR* buf, SQLSMALLINT cap, SQLSMALLINT* len) {
  return fd::get_cursor_name("SQLGetCursorNameA", h, buf, cap, len);
}
#endif
#if defined(FAKEDRV_WIDE)
// Independent of the narrow choice above, so a variant can export both widths; they share one
// stored name.
FD_EXPORT SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT h, SQLWCHAR* name, SQLSMALLINT len) {
  return fd::set_cursor_name("SQLSetCursorNameW", h, name, len);
}
FD_EXPORT SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT h, SQLWCHAR* buf, SQLSMALLINT cap, SQLSMALLINT* len) {
  return fd::get_cursor_name("SQLGetCursorNameW", h, buf, cap, len);
}
#endif
