// The translation of date, time and timestamp type codes between ODBC 2 and
// ODBC 3, one table for SQL and C types alike.
#include "dm_typecodes.h"

#include <sql.h>
#include <sqlext.h>

namespace {

struct Pair {
  int16_t odbc2;
  int16_t odbc3;
};

constexpr Pair kDateTime[] = {
    {SQL_DATE, SQL_TYPE_DATE},
    {SQL_TIME, SQL_TYPE_TIME},
    {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP},
};

// The C codes are the SQL codes for these types.
static_assert(SQL_C_DATE == SQL_DATE && SQL_C_TYPE_DATE == SQL_TYPE_DATE);
static_assert(SQL_C_TIMESTAMP == SQL_TIMESTAMP && SQL_C_TYPE_TIMESTAMP == SQL_TYPE_TIMESTAMP);

// Every other code passes unchanged; fetching maps a type on every call.
bool dated(int16_t code) {
  return (code >= SQL_DATE && code <= SQL_TIMESTAMP) || (code >= SQL_TYPE_DATE && code <= SQL_TYPE_TIMESTAMP);
}
static_assert(SQL_TIME == SQL_DATE + 1 && SQL_TIMESTAMP == SQL_DATE + 2);
static_assert(SQL_TYPE_TIME == SQL_TYPE_DATE + 1 && SQL_TYPE_TIMESTAMP == SQL_TYPE_DATE + 2);

int16_t map(int16_t code, int32_t version) {
  if (!dated(code)) return code;
  for (const Pair& p : kDateTime)
    if (code == p.odbc2 || code == p.odbc3) return version == SQL_OV_ODBC3 ? p.odbc3 : p.odbc2;
  return code;
}

}  // namespace

extern "C" int16_t _yarvodm_map_sql_type(int16_t code, int32_t version) { return map(code, version); }

extern "C" int16_t _yarvodm_map_c_type(int16_t code, int32_t version) { return map(code, version); }
