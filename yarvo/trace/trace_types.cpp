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

// Turns type and direction codes into named trace lines by searching constant tables. Values
// passed directly go through named_line, and values returned through a pointer go through
// place_with, which can show the address alone. The caller's show flag decides whether a returned
// value may be read, so it is tested before each dereference. A code without an entry still gets a
// line, with a fallback text or, for subcodes, its plain number.
constexpr ValueName kCTypes[] = {
    {1, "SQL_C_CHAR"},
    {2, "SQL_C_NUMERIC"},
    {4, "SQL_C_LONG"},
    {5, "SQL_C_SHORT"},
    {7, "SQL_C_FLOAT"},
    {8, "SQL_C_DOUBLE"},
    {9, "SQL_C_DATE"},
    {10, "SQL_C_TIME"},
    {11, "SQL_C_TIMESTAMP"},
    {91, "SQL_C_TYPE_DATE"},
    {92, "SQL_C_TYPE_TIME"},
    {93, "SQL_C_TYPE_TIMESTAMP"},
    {99, "SQL_C_DEFAULT"},
    {-99, "SQL_ARD_TYPE"},
    {-2, "SQL_C_BINARY"},
    {-6, "SQL_C_TINYINT"},
    {-7, "SQL_C_BIT"},
    {-8, "SQL_C_WCHAR"},
    {-11, "SQL_C_GUID"},
    {-15, "SQL_C_SSHORT"},
    {-16, "SQL_C_SLONG"},
    {-17, "SQL_C_USHORT"},
    {-18, "SQL_C_ULONG"},
    {-25, "SQL_C_SBIGINT"},
    {-26, "SQL_C_STINYINT"},
    {-27, "SQL_C_UBIGINT"},
    {-28, "SQL_C_UTINYINT"},
    {101, "SQL_C_INTERVAL_YEAR"},
    {102, "SQL_C_INTERVAL_MONTH"},
    {103, "SQL_C_INTERVAL_DAY"},
    {104, "SQL_C_INTERVAL_HOUR"},
    {105, "SQL_C_INTERVAL_MINUTE"},
    {106, "SQL_C_INTERVAL_SECOND"},
    {107, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
    {108, "SQL_C_INTERVAL_DAY_TO_HOUR"},
    {109, "SQL_C_INTERVAL_DAY_TO_MINUTE"},
    {110, "SQL_C_INTERVAL_DAY_TO_SECOND"},
    {111, "SQL_C_INTERVAL_HOUR_TO_MINUTE"},
    {112, "SQL_C_INTERVAL_HOUR_TO_SECOND"},
    {113, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
};

// Kept apart from the C types because the same number can mean different things: 9 is SQL_DATETIME
// here but SQL_C_DATE there, and 10 is SQL_INTERVAL here but SQL_C_TIME there.
constexpr ValueName kSqlTypes[] = {
    {0, "SQL_UNKNOWN_TYPE"},     {1, "SQL_CHAR"},          {2, "SQL_NUMERIC"},        {3, "SQL_DECIMAL"},
    {4, "SQL_INTEGER"},          {5, "SQL_SMALLINT"},      {6, "SQL_FLOAT"},          {7, "SQL_REAL"},
    {8, "SQL_DOUBLE"},           {9, "SQL_DATETIME"},      {10, "SQL_INTERVAL"},      {11, "SQL_TIMESTAMP"},
    {12, "SQL_VARCHAR"},         {91, "SQL_TYPE_DATE"},    {92, "SQL_TYPE_TIME"},     {93, "SQL_TYPE_TIMESTAMP"},
    {-1, "SQL_LONGVARCHAR"},     {-2, "SQL_BINARY"},       {-3, "SQL_VARBINARY"},     {-4, "SQL_LONGVARBINARY"},
    {-5, "SQL_BIGINT"},          {-6, "SQL_TINYINT"},      {-7, "SQL_BIT"},           {-8, "SQL_WCHAR"},
    {-9, "SQL_WVARCHAR"},        {-10, "SQL_WLONGVARCHAR"}, {-11, "SQL_GUID"},
};

constexpr ValueName kDatetimeCodes[] = {{1, "SQL_CODE_DATE"}, {2, "SQL_CODE_TIME"}, {3, "SQL_CODE_TIMESTAMP"}};

// Each code is the matching C interval type less 100: SQL_CODE_YEAR_TO_MONTH is 7 and
// SQL_C_INTERVAL_YEAR_TO_MONTH is 107.
constexpr ValueName kIntervalCodes[] = {
    {1, "SQL_CODE_YEAR"},           {2, "SQL_CODE_MONTH"},           {3, "SQL_CODE_DAY"},
    {4, "SQL_CODE_HOUR"},           {5, "SQL_CODE_MINUTE"},          {6, "SQL_CODE_SECOND"},
    {7, "SQL_CODE_YEAR_TO_MONTH"},  {8, "SQL_CODE_DAY_TO_HOUR"},     {9, "SQL_CODE_DAY_TO_MINUTE"},
    {10, "SQL_CODE_DAY_TO_SECOND"}, {11, "SQL_CODE_HOUR_TO_MINUTE"}, {12, "SQL_CODE_HOUR_TO_SECOND"},
    {13, "SQL_CODE_MINUTE_TO_SECOND"},
};

// The values are not consecutive, so 3 has no name and prints as an unknown type.
constexpr ValueName kDirections[] = {{1, "SQL_PARAM_INPUT"}, {2, "SQL_PARAM_INPUT_OUTPUT"}, {4, "SQL_PARAM_OUTPUT"}};

constexpr char kUnknownSqlType[] = "unknown SQL type";

void named_line(long value, const char* name) { trace_emit("\t\t%-15.15s   %ld (%s)\n", "SQLSMALLINT", value, name); }

// A returned value behind a place: "0x0", the place alone, or the place and the value's text.
void place_with(const void* place, int show, const char* shown) {
  // The shown text is used only in the last branch, so callers may pass an empty string when the
  // place is null or show is off.
  if (place == nullptr) trace_emit("\t\t%-15.15s * 0x0\n", "SQLSMALLINT");
  else if (!show) trace_emit("\t\t%-15.15s * %s\n", "SQLSMALLINT", ptr(place).text);
  else trace_emit("\t\t%-15.15s * %s (%s)\n", "SQLSMALLINT", ptr(place).text, shown);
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
