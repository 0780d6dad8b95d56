// The shared argument printers of the per-call writers: handles, numbers and
// pointers to them, strings, buffer lengths, data types and directions.
#pragma once

#include <sqltypes.h>

#include <cstdint>

extern "C" {
// Handle kinds of _trace_handle and _trace_handle_p: 0 any, 1 environment,
// 2 connection, 3 statement, 4 descriptor, 5 shared environment.
void _trace_handletype(SQLSMALLINT type);
void _trace_handle(SQLSMALLINT kind, SQLHANDLE handle);
void _trace_handle_p(SQLSMALLINT kind, const SQLHANDLE* place, int show);

void _trace_smallint(SQLSMALLINT value);
void _trace_usmallint(SQLUSMALLINT value);
void _trace_integer(SQLINTEGER value);
void _trace_uinteger(SQLUINTEGER value);
void _trace_len(SQLLEN value);
void _trace_ulen(SQLULEN value);
void _trace_pointer(const void* pointer);
// A text length with the label the caller gives ("SQLSMALLINT" or "SQLINTEGER").
void _trace_stringlen(const char* label, SQLLEN length);

void _trace_smallint_p(const SQLSMALLINT* place, int show);
void _trace_usmallint_p(const SQLUSMALLINT* place, int show);
void _trace_integer_p(const SQLINTEGER* place, int show);
void _trace_uinteger_p(const SQLUINTEGER* place, int show);
void _trace_len_p(const SQLLEN* place, int show);
void _trace_ulen_p(const SQLULEN* place, int show);

// A string argument: length in bytes (wide: characters) or SQL_NTS, carried at
// full width; the length place, when given, holds what the call wrote and
// takes the length's place, but never reaches past the buffer's length.
void _trace_string(const SQLCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show);
void _trace_string_w(const SQLWCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show);
// The same with a 32-bit length place (SQLNativeSql and the other SQLINTEGER outputs).
void _trace_string_il(const SQLCHAR* text, SQLLEN length, const SQLINTEGER* length_place, int show);
void _trace_string_w_il(const SQLWCHAR* text, SQLLEN length, const SQLINTEGER* length_place, int show);

void _trace_bufferlen(SQLINTEGER length);
void _trace_c_type(SQLSMALLINT type);
void _trace_sql_type(SQLSMALLINT type);
void _trace_sql_type_p(const SQLSMALLINT* place, int show);
void _trace_sql_subtype(const SQLSMALLINT* type_place, const SQLSMALLINT* subtype_place, int show);
void _trace_inouttype(SQLSMALLINT type);
}

namespace yarvo::trace {
// The name of a C data type, or "unknown C type".
const char* c_type_name(long type) noexcept;
// The text length a string printer shows: the length place's value (never
// more than the buffer's length), else the length; SQL_NTS when the text is
// to be measured (only then may it be read up to its terminator); -1 for no
// text (a negative length other than SQL_NTS).
SQLLEN shown_length(SQLLEN length, const SQLLEN* place_value) noexcept;
}  // namespace yarvo::trace
