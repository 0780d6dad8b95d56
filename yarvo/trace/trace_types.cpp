// Printers of data types and parameter directions: C and SQL data types,
// returned types and date-time or interval subcodes, each named from its table.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>

#include "trace_args.h"
#include "trace_core.h"
#include "trace_names.h"

namespace {

using yarvo::trace::name_of;
using yarvo::trace::ptr;
using yarvo::trace::ValueName;

constexpr ValueName kCTypes[] = {
    {SQL_C_CHAR, "SQL_C_CHAR"},
    {SQL_C_NUMERIC, "SQL_C_NUMERIC"},
    {SQL_C_LONG, "SQL_C_LONG"},
    {SQL_C_SHORT, "SQL_C_SHORT"},
    {SQL_C_FLOAT, "SQL_C_FLOAT"},
    {SQL_C_DOUBLE, "SQL_C_DOUBLE"},
    {SQL_C_DATE, "SQL_C_DATE"},
    {SQL_C_TIME, "SQL_C_TIME"},
    {SQL_C_TIMESTAMP, "SQL_C_TIMESTAMP"},
    {SQL_C_TYPE_DATE, "SQL_C_TYPE_DATE"},
    {SQL_C_TYPE_TIME, "SQL_C_TYPE_TIME"},
    {SQL_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP"},
    {SQL_C_DEFAULT, "SQL_C_DEFAULT"},
    {SQL_ARD_TYPE, "SQL_ARD_TYPE"},
    {SQL_C_BINARY, "SQL_C_BINARY"},
    {SQL_C_TINYINT, "SQL_C_TINYINT"},
    {SQL_C_BIT, "SQL_C_BIT"},
    {SQL_C_WCHAR, "SQL_C_WCHAR"},
    {SQL_C_GUID, "SQL_C_GUID"},
    {SQL_C_SSHORT, "SQL_C_SSHORT"},
    {SQL_C_SLONG, "SQL_C_SLONG"},
    {SQL_C_USHORT, "SQL_C_USHORT"},
    {SQL_C_ULONG, "SQL_C_ULONG"},
    {SQL_C_SBIGINT, "SQL_C_SBIGINT"},
    {SQL_C_STINYINT, "SQL_C_STINYINT"},
    {SQL_C_UBIGINT, "SQL_C_UBIGINT"},
    {SQL_C_UTINYINT, "SQL_C_UTINYINT"},
    {SQL_C_INTERVAL_YEAR, "SQL_C_INTERVAL_YEAR"},
    {SQL_C_INTERVAL_MONTH, "SQL_C_INTERVAL_MONTH"},
    {SQL_C_INTERVAL_DAY, "SQL_C_INTERVAL_DAY"},
    {SQL_C_INTERVAL_HOUR, "SQL_C_INTERVAL_HOUR"},
    {SQL_C_INTERVAL_MINUTE, "SQL_C_INTERVAL_MINUTE"},
    {SQL_C_INTERVAL_SECOND, "SQL_C_INTERVAL_SECOND"},
    {SQL_C_INTERVAL_YEAR_TO_MONTH, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
    {SQL_C_INTERVAL_DAY_TO_HOUR, "SQL_C_INTERVAL_DAY_TO_HOUR"},
    {SQL_C_INTERVAL_DAY_TO_MINUTE, "SQL_C_INTERVAL_DAY_TO_MINUTE"},
    {SQL_C_INTERVAL_DAY_TO_SECOND, "SQL_C_INTERVAL_DAY_TO_SECOND"},
    {SQL_C_INTERVAL_HOUR_TO_MINUTE, "SQL_C_INTERVAL_HOUR_TO_MINUTE"},
    {SQL_C_INTERVAL_HOUR_TO_SECOND, "SQL_C_INTERVAL_HOUR_TO_SECOND"},
    {SQL_C_INTERVAL_MINUTE_TO_SECOND, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
};

constexpr ValueName kSqlTypes[] = {
    {SQL_UNKNOWN_TYPE, "SQL_UNKNOWN_TYPE"},
    {SQL_CHAR, "SQL_CHAR"},
    {SQL_NUMERIC, "SQL_NUMERIC"},
    {SQL_DECIMAL, "SQL_DECIMAL"},
    {SQL_INTEGER, "SQL_INTEGER"},
    {SQL_SMALLINT, "SQL_SMALLINT"},
    {SQL_FLOAT, "SQL_FLOAT"},
    {SQL_REAL, "SQL_REAL"},
    {SQL_DOUBLE, "SQL_DOUBLE"},
    {SQL_DATETIME, "SQL_DATETIME"},
    {SQL_INTERVAL, "SQL_INTERVAL"},
    {SQL_TIMESTAMP, "SQL_TIMESTAMP"},
    {SQL_VARCHAR, "SQL_VARCHAR"},
    {SQL_TYPE_DATE, "SQL_TYPE_DATE"},
    {SQL_TYPE_TIME, "SQL_TYPE_TIME"},
    {SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP"},
    {SQL_LONGVARCHAR, "SQL_LONGVARCHAR"},
    {SQL_BINARY, "SQL_BINARY"},
    {SQL_VARBINARY, "SQL_VARBINARY"},
    {SQL_LONGVARBINARY, "SQL_LONGVARBINARY"},
    {SQL_BIGINT, "SQL_BIGINT"},
    {SQL_TINYINT, "SQL_TINYINT"},
    {SQL_BIT, "SQL_BIT"},
    {SQL_WCHAR, "SQL_WCHAR"},
    {SQL_WVARCHAR, "SQL_WVARCHAR"},
    {SQL_WLONGVARCHAR, "SQL_WLONGVARCHAR"},
    {SQL_GUID, "SQL_GUID"},
};

constexpr ValueName kDatetimeCodes[] = {
    {SQL_CODE_DATE, "SQL_CODE_DATE"},
    {SQL_CODE_TIME, "SQL_CODE_TIME"},
    {SQL_CODE_TIMESTAMP, "SQL_CODE_TIMESTAMP"},
};

constexpr ValueName kIntervalCodes[] = {
    {SQL_CODE_YEAR, "SQL_CODE_YEAR"},
    {SQL_CODE_MONTH, "SQL_CODE_MONTH"},
    {SQL_CODE_DAY, "SQL_CODE_DAY"},
    {SQL_CODE_HOUR, "SQL_CODE_HOUR"},
    {SQL_CODE_MINUTE, "SQL_CODE_MINUTE"},
    {SQL_CODE_SECOND, "SQL_CODE_SECOND"},
    {SQL_CODE_YEAR_TO_MONTH, "SQL_CODE_YEAR_TO_MONTH"},
    {SQL_CODE_DAY_TO_HOUR, "SQL_CODE_DAY_TO_HOUR"},
    {SQL_CODE_DAY_TO_MINUTE, "SQL_CODE_DAY_TO_MINUTE"},
    {SQL_CODE_DAY_TO_SECOND, "SQL_CODE_DAY_TO_SECOND"},
    {SQL_CODE_HOUR_TO_MINUTE, "SQL_CODE_HOUR_TO_MINUTE"},
    {SQL_CODE_HOUR_TO_SECOND, "SQL_CODE_HOUR_TO_SECOND"},
    {SQL_CODE_MINUTE_TO_SECOND, "SQL_CODE_MINUTE_TO_SECOND"},
};

constexpr ValueName kDirections[] = {
    {SQL_PARAM_INPUT, "SQL_PARAM_INPUT"},
    {SQL_PARAM_INPUT_OUTPUT, "SQL_PARAM_INPUT_OUTPUT"},
    {SQL_PARAM_OUTPUT, "SQL_PARAM_OUTPUT"},
};

constexpr char kUnknownSqlType[] = "unknown SQL type";

void named_line(long value, const char* name) { trace_emit("\t\t%-15.15s   %ld (%s)\n", "SQLSMALLINT", value, name); }

// A returned value behind a place: "0x0", the place alone, or the place and the value's text.
void place_with(const void* place, int show, const char* shown) {
  if (place == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", "SQLSMALLINT");
  else if (!show)
    trace_emit("\t\t%-15.15s * %s\n", "SQLSMALLINT", ptr(place).text);
  else
    trace_emit("\t\t%-15.15s * %s (%s)\n", "SQLSMALLINT", ptr(place).text, shown);
}

}  // namespace

namespace yarvo::trace {
// Has external linkage, unlike the tables, so other trace code can name a C type without a copy of
// the list.
const char* c_type_name(long type) noexcept { return name_of(kCTypes, type, "unknown C type"); }
}  // namespace yarvo::trace

extern "C" {

void _trace_c_type(SQLSMALLINT type) { named_line(type, yarvo::trace::c_type_name(type)); }
void _trace_sql_type(SQLSMALLINT type) { named_line(type, name_of(kSqlTypes, type, kUnknownSqlType)); }
void _trace_inouttype(SQLSMALLINT type) { named_line(type, name_of(kDirections, type, "unknown Input/Output type")); }

void _trace_sql_type_p(const SQLSMALLINT* place, int show) {
  // The place is read only when it is non-null and show is set, because the argument is evaluated
  // before place_with makes its own tests.
  place_with(place, show, place != nullptr && show ? name_of(kSqlTypes, *place, kUnknownSqlType) : "");
}

void _trace_sql_subtype(const SQLSMALLINT* type_place, const SQLSMALLINT* subtype_place, int show) {
  // The subcode has no meaning without its type, so a null in either place prints as 0x0, even if
  // the subtype place itself is valid.
  if (type_place == nullptr || subtype_place == nullptr) return place_with(nullptr, 0, "");
  if (!show) return place_with(subtype_place, 0, "");
  // The type selects the table, since the two overlap: subcode 1 is SQL_CODE_DATE under
  // SQL_DATETIME but SQL_CODE_YEAR under SQL_INTERVAL. The null fallback marks both a subcode
  // missing from its table and a type that has no subcodes.
  const char* name = *type_place == SQL_DATETIME   ? name_of(kDatetimeCodes, *subtype_place, nullptr)
                     : *type_place == SQL_INTERVAL ? name_of(kIntervalCodes, *subtype_place, nullptr)
                                                   : nullptr;
  char number[16];
  if (name == nullptr) {
    // Without a name the number itself is shown, so subcode 0 of a SQL_VARCHAR column prints as
    // (0). The array sits at function scope because name points into it until the line is written.
    snprintf(number, sizeof number, "%d", *subtype_place);
    name = number;
  }
  place_with(subtype_place, 1, name);
}

}  // extern "C"
