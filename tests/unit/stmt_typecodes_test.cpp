// The date, time and timestamp codes of ODBC 2 and ODBC 3, mapped to the
// version on the other side, for SQL and C types.
#include "dm_typecodes.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <span>

namespace {

struct Mapping {
  int16_t code;
  int32_t version;
  int16_t expected;
};

// Every date/time code at every version the manager meets: 0 (not set), 2, 3,
// and the ODBC 3.8 version, which is not exactly 3.
const Mapping kDateTime[] = {
    {9, 3, 91}, {91, 3, 91}, {10, 3, 92}, {92, 3, 92}, {11, 3, 93},  {93, 3, 93},
    {9, 2, 9},  {91, 2, 9},  {10, 2, 10}, {92, 2, 10}, {11, 2, 11},  {93, 2, 11},
    {9, 0, 9},  {91, 0, 9},  {92, 0, 10}, {93, 0, 11}, {91, 380, 9}, {9, 380, 9},
};

// Other codes pass unchanged.
const Mapping kUnchanged[] = {
    {12, 3, 12}, {12, 2, 12}, {-9, 3, -9}, {1, 3, 1},   {8, 2, 8},
    {90, 3, 90}, {94, 2, 94}, {0, 3, 0},   {-8, 2, -8}, {SQL_INTERVAL_YEAR, 2, SQL_INTERVAL_YEAR},
};

const std::span<const Mapping> kTables[] = {kDateTime, kUnchanged};

TEST(TypeCodes, SqlTypes) {
  for (const auto& table : kTables)
    for (const Mapping& m : table)
      EXPECT_EQ(_yarvodm_map_sql_type(m.code, m.version), m.expected) << m.code << " at version " << m.version;
}

TEST(TypeCodes, CTypes) {
  for (const auto& table : kTables)
    for (const Mapping& m : table)
      EXPECT_EQ(_yarvodm_map_c_type(m.code, m.version), m.expected) << m.code << " at version " << m.version;
  EXPECT_EQ(_yarvodm_map_c_type(SQL_C_TYPE_TIMESTAMP, SQL_OV_ODBC2), SQL_C_TIMESTAMP);
  EXPECT_EQ(_yarvodm_map_c_type(SQL_C_TIMESTAMP, SQL_OV_ODBC3), SQL_C_TYPE_TIMESTAMP);
  EXPECT_EQ(_yarvodm_map_c_type(SQL_C_WCHAR, SQL_OV_ODBC3), SQL_C_WCHAR);
}

}  // namespace
