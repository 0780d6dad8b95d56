// Printers of handles, plain numbers and pointers to numbers: one value or
// pointer line each, in the shapes every writer shares.
#include "trace_args.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <iterator>

#include "trace_core.h"
#include "trace_names.h"

namespace {

using yarvo::trace::ptr;

// Indexed directly by handle kind, so the order is fixed: 3 must stay "SQLHSTMT". Entry 0 doubles
// as the label for kinds out of range.
constexpr const char* _trace_sym_handletype[] = {"SQLHANDLE", "SQLHENV", "SQLHDBC", "SQLHSTMT", "SQLDESC", "SQLSENV"};

constexpr yarvo::trace::ValueName kHandleTypes[] = {
    {SQL_HANDLE_ENV, "SQL_HANDLE_ENV"},   {SQL_HANDLE_DBC, "SQL_HANDLE_DBC"},   {SQL_HANDLE_STMT, "SQL_HANDLE_STMT"},
    {SQL_HANDLE_DESC, "SQL_HANDLE_DESC"}, {SQL_HANDLE_SENV, "SQL_HANDLE_SENV"},
};

// A kind outside the table (an application's bad handle type) takes the generic label.
const char* handle_label(long kind) {
  // Both bounds are tested before the index is used. The size is cast to long to keep the
  // comparison signed: -1 fails the first test, 6 the second.
  if (kind < 0 || kind >= static_cast<long>(std::size(_trace_sym_handletype))) return _trace_sym_handletype[0];
  return _trace_sym_handletype[kind];
}

// The pointer line of a place: "0x0" for none, the value in parentheses when shown.
void place_line(const char* label, const void* place, int show, const char* shown) {
  if (place == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", label);
  else if (!show)
    trace_emit("\t\t%-15.15s * %s\n", label, ptr(place).text);
  else
    trace_emit("\t\t%-15.15s * %s (%s)\n", label, ptr(place).text, shown);
}

// Guards the dereference in the _p printers: *place is evaluated only when this is true.
// place_line tests the same two conditions, so the empty text passed otherwise is never printed.
template <class T>
bool readable(const T* place, int show) {
  return place != nullptr && show;
}

// A place's value as text, in a bounded local buffer.
struct Number {
  // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters,
  // so the terminator always fits.
  char text[32];
};
// Returned by value: the temporary lives until the end of the caller's full expression, which
// keeps its text valid throughout the place_line call.
Number signed_text(long long v) {
  Number n{};
  snprintf(n.text, sizeof n.text, "%lld", v);
  return n;
}
// Kept apart from the signed form so that the top bit counts as magnitude: a 16-bit 0xFFFF reads
// 65535, not -1.
Number unsigned_text(unsigned long long v) {
  Number n{};
  snprintf(n.text, sizeof n.text, "%llu", v);
  return n;
}

}  // namespace

extern "C" {

void _trace_handletype(SQLSMALLINT type) {
  trace_emit("\t\t%-15.15s   %d (%s)\n", "SQLSMALLINT", type,
             yarvo::trace::name_of(kHandleTypes, type, "invalid handle type"));
}

void _trace_handle(SQLSMALLINT kind, SQLHANDLE handle) {
  const char* label = handle_label(kind);
  if (handle == nullptr)
    trace_emit("\t\t%-15.15s   0x0 (%s)\n", label, "SQL_NULL_HANDLE");
  else
    trace_emit("\t\t%-15.15s   %s\n", label, ptr(handle).text);
}

void _trace_handle_p(SQLSMALLINT kind, const SQLHANDLE* place, int show) {
  const char* label = handle_label(kind);
  if (place == nullptr)
    trace_emit("\t\t%-15.15s * 0x0 (%s)\n", label, "SQL_NULL_HANDLE");
  else if (show)
    trace_emit("\t\t%-15.15s * %s (%s)\n", label, ptr(place).text, ptr(*place).text);
  else
    trace_emit("\t\t%-15.15s * %s\n", label, ptr(place).text);
}

// The label is padded or cut to 15 columns, and three blanks stand where pointer lines have " * ",
// so values line up. The cast matches the argument to %ld.
void _trace_smallint(SQLSMALLINT value) { trace_emit("\t\t%-15.15s   %ld\n", "SQLSMALLINT", static_cast<long>(value)); }
void _trace_usmallint(SQLUSMALLINT value) {
  trace_emit("\t\t%-15.15s   %lu\n", "SQLUSMALLINT", static_cast<unsigned long>(value));
}
void _trace_integer(SQLINTEGER value) { trace_emit("\t\t%-15.15s   %ld\n", "SQLINTEGER", static_cast<long>(value)); }
void _trace_uinteger(SQLUINTEGER value) {
  trace_emit("\t\t%-15.15s   %lu\n", "SQLUINTEGER", static_cast<unsigned long>(value));
}
void _trace_len(SQLLEN value) { trace_emit("\t\t%-15.15s   %ld\n", "SQLLEN", static_cast<long>(value)); }
// An unsigned length is shown unsigned: a large SQLULEN never reads as a negative number.
void _trace_ulen(SQLULEN value) { trace_emit("\t\t%-15.15s   %lu\n", "SQLULEN", static_cast<unsigned long>(value)); }

void _trace_pointer(const void* pointer) {
  if (pointer == nullptr)
    trace_emit("\t\t%-15.15s   0x0\n", "SQLPOINTER");
  else
    trace_emit("\t\t%-15.15s   %s\n", "SQLPOINTER", ptr(pointer).text);
}

void _trace_stringlen(const char* label, SQLLEN length) {
  if (length == SQL_NTS)
    trace_emit("\t\t%-15.15s   %ld (SQL_NTS)\n", label, static_cast<long>(length));
  else
    trace_emit("\t\t%-15.15s   %ld\n", label, static_cast<long>(length));
}

void _trace_smallint_p(const SQLSMALLINT* place, int show) {
  place_line("SQLSMALLINT", place, show, readable(place, show) ? signed_text(*place).text : "");
}
void _trace_usmallint_p(const SQLUSMALLINT* place, int show) {
  place_line("SQLUSMALLINT", place, show, readable(place, show) ? unsigned_text(*place).text : "");
}
void _trace_integer_p(const SQLINTEGER* place, int show) {
  place_line("SQLINTEGER", place, show, readable(place, show) ? signed_text(*place).text : "");
}
void _trace_uinteger_p(const SQLUINTEGER* place, int show) {
  place_line("SQLUINTEGER", place, show, readable(place, show) ? unsigned_text(*place).text : "");
}
// Signed, so an indicator holding SQL_NULL_DATA shows as (-1) after the address.
void _trace_len_p(const SQLLEN* place, int show) {
  place_line("SQLLEN", place, show, readable(place, show) ? signed_text(*place).text : "");
}
void _trace_ulen_p(const SQLULEN* place, int show) {
  place_line("SQLULEN", place, show, readable(place, show) ? unsigned_text(*place).text : "");
}

}  // extern "C"
