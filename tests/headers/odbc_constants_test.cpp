// Checks the ODBC headers, at the default ODBCVER (3.52), against the table of
// published ODBC constants in tests/data/odbc-constants.tsv.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "constant_row.h"

namespace {

// This file sets no ODBCVER of its own, so the value is the headers' default. The name lists and
// the values below hold for this version only, and another default stops the build here.
static_assert(ODBCVER == 0x0352, "the headers default to ODBC 3.52");

// The rows are compiled against the headers included above, so their defined and actual fields
// describe those headers at this ODBCVER. The include must therefore stay below them.
constexpr ConstantRow kConstants[] = {
#include "odbc_constants_table.inc"
};

// Names of the table that ODBC 3.8 added; the headers define them only for
// ODBCVER 0x0380 and above.
const std::set<std::string> kOdbc38Names = {
    "SQL_PARAM_DATA_AVAILABLE",
    "SQL_API_SQLCANCELHANDLE",
    "SQL_API_SQLCOMPLETEASYNC",
    "SQL_ATTR_APPLICATION_KEY",
    "SQL_CP_DRIVER_AWARE",
    "SQL_OV_ODBC3_80",
    "SQL_ATTR_RESET_CONNECTION",
    "SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE",
    "SQL_ATTR_ASYNC_DBC_EVENT",
    "SQL_RESET_CONNECTION_YES",
    "SQL_ASYNC_DBC_ENABLE_ON",
    "SQL_ASYNC_DBC_ENABLE_OFF",
    "SQL_ASYNC_DBC_ENABLE_DEFAULT",
    "SQL_ATTR_ASYNC_STMT_EVENT",
    "SQL_DRIVER_C_TYPE_BASE",
    "SQL_DRIVER_SQL_TYPE_BASE",
    "SQL_DRIVER_DESC_FIELD_BASE",
    "SQL_DRIVER_DIAG_FIELD_BASE",
    "SQL_DRIVER_INFO_TYPE_BASE",
    "SQL_DRIVER_CONN_ATTR_BASE",
    "SQL_DRIVER_STMT_ATTR_BASE",
    "SQL_ASYNC_DBC_FUNCTIONS",
    "SQL_DRIVER_AWARE_POOLING_SUPPORTED",
    "SQL_ASYNC_NOTIFICATION",
    "SQL_ASYNC_NOTIFICATION_NOT_CAPABLE",
    "SQL_ASYNC_NOTIFICATION_CAPABLE",
    "SQL_GD_OUTPUT_PARAMS",
    "SQL_DRIVER_AWARE_POOLING_NOT_CAPABLE",
    "SQL_DRIVER_AWARE_POOLING_CAPABLE",
    "SQL_ASYNC_DBC_NOT_CAPABLE",
    "SQL_ASYNC_DBC_CAPABLE",
    "SQL_PARAM_INPUT_OUTPUT_STREAM",
    "SQL_PARAM_OUTPUT_STREAM",
};

// Names of the table that ODBC 4.0 added; the headers define them only for
// ODBCVER 0x0400 and above.
const std::set<std::string> kOdbc40Names = {
    "SQL_VARIANT_TYPE",
    "SQL_UDT",
    "SQL_ROW",
    "SQL_ARRAY",
    "SQL_MULTISET",
    "SQL_TYPE_TIME_WITH_TIMEZONE",
    "SQL_TYPE_TIMESTAMP_WITH_TIMEZONE",
    "SQL_CODE_TIME_WITH_TIMEZONE",
    "SQL_CODE_TIMESTAMP_WITH_TIMEZONE",
    "SQL_DATA_AVAILABLE",
    "SQL_METADATA_CHANGED",
    "SQL_MORE_DATA",
    "SQL_OV_ODBC4",
    "SQL_ATTR_CREDENTIALS",
    "SQL_ATTR_REFRESH_CONNECTION",
    "SQL_REFRESH_NOW",
    "SQL_REFRESH_AUTO",
    "SQL_REFRESH_MANUAL",
    "SQL_ATTR_SAMPLE_SIZE",
    "SQL_ATTR_DYNAMIC_COLUMNS",
    "SQL_ATTR_TYPE_EXCEPTION_BEHAVIOR",
    "SQL_ATTR_LENGTH_EXCEPTION_BEHAVIOR",
    "SQL_TE_ERROR",
    "SQL_TE_CONTINUE",
    "SQL_TE_REPORT",
    "SQL_LE_CONTINUE",
    "SQL_LE_REPORT",
    "SQL_DESC_MIME_TYPE",
    "SQL_C_TYPE_TIME_WITH_TIMEZONE",
    "SQL_C_TYPE_TIMESTAMP_WITH_TIMEZONE",
    "SQL_DATA_UNAVAILABLE",
    "SQL_DATA_AT_FETCH",
    "SQL_TYPE_EXCEPTION",
    "SQL_API_SQLGETNESTEDHANDLE",
    "SQL_API_SQLSTRUCTUREDTYPES",
    "SQL_API_SQLSTRUCTUREDTYPECOLUMNS",
    "SQL_API_SQLNEXTCOLUMN",
    "SQL_SCHEMA_INFERENCE",
    "SQL_BINARY_FUNCTIONS",
    "SQL_ISO_STRING_FUNCTIONS",
    "SQL_ISO_BINARY_FUNCTIONS",
    "SQL_LIMIT_ESCAPE_CLAUSE",
    "SQL_NATIVE_ESCAPE_CLAUSE",
    "SQL_RETURN_ESCAPE_CLAUSE",
    "SQL_FORMAT_ESCAPE_CLAUSE",
    "SQL_ISO_DATETIME_FUNCTIONS",
    "SQL_ISO_FOREIGN_KEY_DELETE_RULE",
    "SQL_ISO_FOREIGN_KEY_UPDATE_RULE",
    "SQL_ISO_GRANT",
    "SQL_ISO_NUMERIC_VALUE_FUNCTIONS",
    "SQL_ISO_PREDICATES",
    "SQL_ISO_RELATIONAL_JOIN_OPERATORS",
    "SQL_ISO_REVOKE",
    "SQL_ISO_ROW_VALUE_CONSTRUCTOR",
    "SQL_ISO_VALUE_EXPRESSIONS",
    "SQL_SSF_OVERLAY",
    "SQL_SSF_LENGTH",
    "SQL_SSF_POSITION",
    "SQL_SSF_CONCAT",
    "SQL_FN_BIN_BIT_LENGTH",
    "SQL_FN_BIN_CONCAT",
    "SQL_FN_BIN_INSERT",
    "SQL_FN_BIN_LTRIM",
    "SQL_FN_BIN_OCTET_LENGTH",
    "SQL_FN_BIN_POSITION",
    "SQL_FN_BIN_RTRIM",
    "SQL_FN_BIN_SUBSTRING",
    "SQL_SBF_CONVERT",
    "SQL_SBF_SUBSTRING",
    "SQL_SBF_TRIM_BOTH",
    "SQL_SBF_TRIM_LEADING",
    "SQL_SBF_TRIM_TRAILING",
    "SQL_SBF_OVERLAY",
    "SQL_SBF_LENGTH",
    "SQL_SBF_POSITION",
    "SQL_SBF_CONCAT",
    "SQL_GD_CONCURRENT",
    "SQL_AF_EVERY",
    "SQL_AF_ANY",
    "SQL_AF_STDEV_OP",
    "SQL_AF_STDEV_SAMP",
    "SQL_AF_VAR_SAMP",
    "SQL_AF_VAR_POP",
    "SQL_AF_ARRAY_AGG",
    "SQL_AF_COLLECT",
    "SQL_AF_FUSION",
    "SQL_AF_INTERSECTION",
    "SQL_LC_NONE",
    "SQL_LC_TAKE",
    "SQL_LC_SKIP",
    "SQL_RC_NONE",
    "SQL_RC_INSERT_SINGLE_ROWID",
    "SQL_RC_INSERT_SINGLE_ANY",
    "SQL_RC_INSERT_MULTIPLE_ROWID",
    "SQL_RC_INSERT_MULTIPLE_ANY",
    "SQL_RC_INSERT_SELECT_ROWID",
    "SQL_RC_INSERT_SELECT_ANY",
    "SQL_RC_UPDATE_ROWID",
    "SQL_RC_UPDATE_ANY",
    "SQL_RC_DELETE_ROWID",
    "SQL_RC_DELETE_ANY",
    "SQL_RC_SELECT_INTO_ROWID",
    "SQL_RC_SELECT_INTO_ANY",
    "SQL_FC_NONE",
    "SQL_FC_JSON",
    "SQL_FC_JSON_BINARY",
};

// Names whose value depends on ODBCVER; the table holds their ODBC 4.0 value.
struct VersionedValue {
  // Matched by its text against the name of a table row.
  const char* name;
  // What the headers must give at ODBCVER 0x0352, used in place of the row's expected value.
  long long value_at_352;
};
constexpr VersionedValue kVersioned[] = {
    {"SQL_SPEC_MAJOR", 3},
    {"SQL_SPEC_MINOR", 52},
};

// Splits the table in two: a row for which this is false must be defined at 3.52, and a row for
// which it is true must not be.
bool is_later_name(const std::string& name) { return kOdbc38Names.count(name) != 0 || kOdbc40Names.count(name) != 0; }

// Returns a pointer into the static array, or null when the name has no special value and the
// row's own expected value applies.
const VersionedValue* versioned(const char* name) {
  // The loop variable has to be a reference, since its address is returned; the address of a copy
  // would dangle.
  for (const auto& v : kVersioned)
    if (std::strcmp(v.name, name) == 0) return &v;
  return nullptr;
}

// The other tests loop over the rows and would pass with little checked if the generated table
// came out short.
TEST(OdbcConstants, TableIsNotEmpty) { EXPECT_GT(std::size(kConstants), 1000u); }

TEST(OdbcConstants, EveryOdbc352NameIsDefined) {
  for (const auto& row : kConstants) {
    if (is_later_name(row.name)) continue;
    // EXPECT lets the loop go on, so one run lists all missing names.
    EXPECT_TRUE(row.defined) << row.name << " is not defined";
  }
}

TEST(OdbcConstants, EveryDefinedNameHasItsPublishedValue) {
  for (const auto& row : kConstants) {
    // An undefined name has no value to compare. If it ought to exist, EveryOdbc352NameIsDefined
    // reports it, so it is not counted twice.
    if (!row.defined) continue;
    // For SQL_SPEC_MINOR, for example, the lookup finds an entry and the actual value is compared
    // with 52; a name without an entry gets null and goes to the other branch.
    if (const VersionedValue* v = versioned(row.name)) {
      EXPECT_EQ(row.actual, v->value_at_352) << row.name;
    } else {
      EXPECT_EQ(row.actual, row.expected) << row.name;
    }
  }
}

TEST(OdbcConstants, LaterVersionNamesAreHiddenAtOdbc352) {
  for (const auto& row : kConstants) {
    // The reverse of the filter in EveryOdbc352NameIsDefined, so each row is checked for presence
    // or absence by exactly one of the two tests.
    if (!is_later_name(row.name)) continue;
    EXPECT_FALSE(row.defined) << row.name << " is an ODBC 3.8/4.0 name";
  }
}

// A misspelt or outdated entry in the lists would match no row and quietly have no effect; here it
// fails by name.
TEST(OdbcConstants, ExclusionListsNameOnlyTableEntries) {
  std::set<std::string> table;
  // The set merges repeated names, so a count of 1 below shows that a name is present, not that it
  // has a single row.
  for (const auto& row : kConstants) table.insert(row.name);
  for (const auto& name : kOdbc38Names) EXPECT_EQ(table.count(name), 1u) << name;
  for (const auto& name : kOdbc40Names) EXPECT_EQ(table.count(name), 1u) << name;
  for (const auto& v : kVersioned) EXPECT_EQ(table.count(v.name), 1u) << v.name;
}

// These checks read the macros directly and do not depend on the generated table.
TEST(OdbcConstants, StandardVersionIs352) {
  EXPECT_EQ(SQL_SPEC_MAJOR, 3);
  EXPECT_EQ(SQL_SPEC_MINOR, 52);
  // The text form pads the major version to two digits, so 3 and 52 become "03.52".
  EXPECT_STREQ(SQL_SPEC_STRING, "03.52");
}

}  // namespace
