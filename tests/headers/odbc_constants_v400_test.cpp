// Checks the ODBC headers with ODBCVER 0x0400: every name of the constants
// table is then defined, with its published value.
#define ODBCVER 0x0400
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include "constant_row.h"

namespace {

constexpr ConstantRow kConstants400[] = {
#include "odbc_constants_table.inc"
};

TEST(OdbcConstantsAt400, EveryNameIsDefinedWithItsPublishedValue) {
  for (const auto& row : kConstants400) {
    EXPECT_TRUE(row.defined) << row.name << " is not defined";
    if (row.defined) {
      EXPECT_EQ(row.actual, row.expected) << row.name;
    }
  }
}

TEST(OdbcConstantsAt400, StandardVersionIs40) { EXPECT_STREQ(SQL_SPEC_STRING, "04.00"); }

}  // namespace
