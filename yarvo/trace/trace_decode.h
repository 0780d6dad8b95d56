// Value printers of call tracing: coded arguments shown as their number and
// ODBC name, from constant name tables through one shared lookup.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <span>

#include "trace_names.h"

// One (value, name) pair of a name table.
using trace_name = yarvo::trace::ValueName;
using trace_names = std::span<const trace_name>;

// A pair whose name is the constant's own name, so the two cannot drift apart.
#define TRACE_NAME(constant) \
  trace_name { (constant), #constant }

// The name paired with value in table, or fallback when no pair matches.
// Only the table's own entries are read.
const char* trace_lookup(trace_names table, int64_t value, const char* fallback);

// How a value printer takes its argument: the width and sign that decide
// both the comparison and the printed number.
enum class trace_width { s16, u16, s32 };

// One enumerated-value printer: its label, argument width, names and fallback.
struct trace_value_printer {
  const char* label;
  trace_width width;
  trace_names names;
  const char* fallback;
};

// The argument converted to the printer's width and sign.
int64_t trace_narrow(trace_width width, int64_t raw);

// The value line "\t\t<label>   <value> (<name>)\n" of one printer.
void trace_print_value(const trace_value_printer& printer, int64_t raw);

// The printers' descriptions, for the printers below and their tests.
namespace trace_printers {
extern const trace_value_printer diag_type, connopt_type, stmtopt_type, freestmt_option, fetchtype, direction,
    tran_completion, spcols_type, spcols_scope, spcols_null, stats_unique, stats_accuracy, scrollopt_type, setpos_oper,
    setpos_lock, typeinfo, envattr_type, connattr_type, stmtattr_type, descfield_type, colattr3_type, colattr2_type;
// The names of a returned nullability.
extern const trace_names nullable_names;
}  // namespace trace_printers

extern "C" {
// The enumerated-value printers. Each takes the caller's value at any width
// and prints it as its own description says.
void _trace_diag_type(int64_t value);
void _trace_connopt_type(int64_t value);
void _trace_stmtopt_type(int64_t value);
void _trace_freestmt_option(int64_t value);
void _trace_fetchtype(int64_t value);
void _trace_direction(int64_t value);
void _trace_tran_completion(int64_t value);
void _trace_spcols_type(int64_t value);
void _trace_spcols_scope(int64_t value);
void _trace_spcols_null(int64_t value);
void _trace_stats_unique(int64_t value);
void _trace_stats_accuracy(int64_t value);
void _trace_scrollopt_type(int64_t value);
void _trace_setpos_oper(int64_t value);
void _trace_setpos_lock(int64_t value);
void _trace_typeinfo(int64_t value);
void _trace_envattr_type(int64_t value);
void _trace_connattr_type(int64_t value);
void _trace_stmtattr_type(int64_t value);
void _trace_descfield_type(int64_t value);
void _trace_colattr3_type(int64_t value);
void _trace_colattr2_type(int64_t value);

// The row number of SQLSetPos, at the full width of SQLSETPOSIROW.
void _trace_setpos_irow(SQLSETPOSIROW row);
// A returned nullability: the place, and the name of its value when shown.
void _trace_desc_null(const SQLSMALLINT* place, int show);

// The name of an SQL_API_ function code: a value line when line_form is
// set, else the name alone as one box line.
void _trace_func_name(SQLUSMALLINT code, int line_form);
// SQLGetFunctions' answer for code: the list of supported functions for
// SQL_API_ALL_FUNCTIONS and SQL_API_ODBC3_ALL_FUNCTIONS, else the one flag.
// The array is read only when show is set, so show must mean the call wrote it.
void _trace_func_result(SQLUSMALLINT code, const SQLUSMALLINT* place, int show);

// SQLColAttribute's last four arguments, each shown as the field's kind
// says; wide is 1 for the W writer. On a successful exit one of them
// carries the answer.
void _trace_colattr3_data(SQLUSMALLINT field, SQLPOINTER buffer, SQLSMALLINT buffer_length,
                          const SQLSMALLINT* string_length, const SQLLEN* numeric, int wide, int show);
}

// The SQL_API_ name of a function code, or "unknown function".
const char* trace_func_name_of(SQLUSMALLINT code);
