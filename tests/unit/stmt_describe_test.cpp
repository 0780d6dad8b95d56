// SQLNumResultCols, SQLRowCount and SQLDescribeCol on the fake drivers: state
// checks, type codes across ODBC versions, column names across widths with
// guard bytes around every buffer, and the scratch slots of a pending call.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "stmt_bind_util.h"

namespace {

using stmt_bind::Guarded;
using stmt_bind::narrow;
using stmt_bind::wide;

class Describe : public stmt_bind::StmtTest {};

TEST_F(Describe, NumResultColsStatesAndDriverErrors) {
  auto s = open("fakedrv3");
  SQLSMALLINT count = 7;
  EXPECT_EQ(SQLNumResultCols(s->hstmt, &count), SQL_ERROR);  // nothing executed yet
  EXPECT_EQ(s->first_state(), "S1010");
  EXPECT_EQ(count, 7);
  EXPECT_EQ(s->drv->count_calls("SQLNumResultCols"), 0);

  s->open_cursor("a:INTEGER,b:VARCHAR(10);1,x");
  EXPECT_EQ(SQLNumResultCols(s->hstmt, &count), SQL_SUCCESS);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(SQLNumResultCols(s->hstmt, nullptr), SQL_SUCCESS);
  s->drv->script_rc_once("SQLNumResultCols", SQL_ERROR);
  count = 7;
  EXPECT_EQ(SQLNumResultCols(s->hstmt, &count), SQL_ERROR);
  EXPECT_EQ(count, 0);
}

TEST_F(Describe, RowCountNeedsAnExecutedStatement) {
  auto s = open("fakedrv3");
  SQLLEN rows = -9;
  EXPECT_EQ(SQLRowCount(s->hstmt, &rows), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  EXPECT_EQ(s->drv->count_calls("SQLRowCount"), 0);
  s->open_cursor("a:INTEGER;1;2;3");
  EXPECT_EQ(SQLRowCount(s->hstmt, &rows), SQL_SUCCESS);
  EXPECT_EQ(rows, 3);
}

TEST_F(Describe, ArgumentChecksComeBeforeTheDriver) {
  auto s = open("fakedrv3");
  s->open_cursor("a:INTEGER;1");
  SQLCHAR name[16];
  EXPECT_EQ(SQLDescribeCol(s->hstmt, 0, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1002");
  EXPECT_EQ(SQLDescribeCol(s->hstmt, 1, name, -1, nullptr, nullptr, nullptr, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1090");
  EXPECT_EQ(s->drv->count_calls("SQLDescribeCol"), 0);
}

// The driver gets room for the caller's 15 characters and terminator in the
// locale's longest encoding, so a name that fits the caller's buffer is never
// cut by the narrow driver.
TEST_F(Describe, WideCallerOnNarrowDriverLendsRoomForTheCallersCharacters) {
  auto s = open("fakedrv3");
  s->open_cursor("customer_name:VARCHAR(30);x");
  Guarded name(16 * sizeof(SQLWCHAR));
  SQLSMALLINT length = -1, type = 0, digits = -1, nullable = -1;
  SQLULEN size = 0;
  ASSERT_EQ(
      SQLDescribeColW(s->hstmt, 1, static_cast<SQLWCHAR*>(name.data()), 16, &length, &type, &size, &digits, &nullable),
      SQL_SUCCESS);
  const int call = s->drv->find_call("SQLDescribeCol", 0);
  ASSERT_GE(call, 0);
  EXPECT_STREQ(s->drv->call_name(call), "SQLDescribeCol");
  EXPECT_EQ(s->drv->call_int(call, "BufferLength"), static_cast<long long>(15 * MB_CUR_MAX + 1));
  EXPECT_EQ(std::wstring(name.wide()), L"customer_name");
  EXPECT_EQ(length, 13);
  EXPECT_EQ(type, SQL_VARCHAR);
  EXPECT_EQ(size, 30u);
  EXPECT_TRUE(name.guards_intact());
}

TEST_F(Describe, CapacityZeroConvertsAndCopiesNothing) {
  auto s = open("fakedrv3");
  s->open_cursor("abc:INTEGER;1");
  Guarded name(8);
  SQLSMALLINT length = -1;
  ASSERT_EQ(
      SQLDescribeColW(s->hstmt, 1, static_cast<SQLWCHAR*>(name.data()), 0, &length, nullptr, nullptr, nullptr, nullptr),
      SQL_SUCCESS);
  EXPECT_EQ(s->drv->call_int(s->drv->find_call("SQLDescribeCol", 0), "BufferLength"), 0);
  EXPECT_TRUE(name.untouched());
  EXPECT_TRUE(name.guards_intact());
  EXPECT_EQ(length, 3);
}

// Every capacity from 0 up, for a wide caller on a narrow driver and a narrow
// caller on a Unicode driver, ASCII and non-ASCII names: the name is cut to
// whole characters and terminated inside the caller's buffer, never past it.
TEST_F(Describe, NamesAcrossWidthsStayInsideEveryCapacity) {
  struct Case {
    const char* variant;
    bool wide_caller;
    const char* column;     // UTF-8
    const wchar_t* expect;  // whole name, as the caller reads it
  } const cases[] = {
      {"fakedrv3", true, "column_one", L"column_one"},
      {"fakedrv3", true, "n\xC3\xA4me\xE2\x82\xAC", L"n\u00e4me\u20ac"},
      {"fakedrvw", false, "column_one", L"column_one"},
      {"fakedrvw", false, "n\xC3\xA4me\xE2\x82\xAC", L"n\u00e4me\u20ac"},
      {"fakedrv2", true, "col", L"col"},
  };
  for (const Case& c : cases) {
    auto s = open(c.variant);
    s->open_cursor((std::string(c.column) + ":VARCHAR(10);x").c_str());
    const std::wstring whole = c.expect;
    for (SQLSMALLINT cap = 0; cap <= 14; ++cap) {
      SCOPED_TRACE(std::string(c.variant) + " capacity " + std::to_string(cap) + " " + c.column);
      const size_t unit = c.wide_caller ? sizeof(SQLWCHAR) : 1;
      Guarded name(static_cast<size_t>(cap) * unit);
      SQLSMALLINT length = -1;
      const SQLRETURN rc = c.wide_caller ? SQLDescribeColW(s->hstmt, 1, static_cast<SQLWCHAR*>(name.data()), cap,
                                                           &length, nullptr, nullptr, nullptr, nullptr)
                                         : SQLDescribeCol(s->hstmt, 1, static_cast<SQLCHAR*>(name.data()), cap, &length,
                                                          nullptr, nullptr, nullptr, nullptr);
      ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
      EXPECT_TRUE(name.guards_intact());
      if (cap == 0) continue;
      if (c.wide_caller) {
        const std::wstring got(name.wide());
        EXPECT_LT(got.size(), static_cast<size_t>(cap));
        EXPECT_EQ(got, whole.substr(0, got.size()));
        // A narrow driver gets room for the caller's characters in the
        // locale's longest encoding: a name that fits the caller comes whole.
        if (static_cast<size_t>(cap) > whole.size()) {
          EXPECT_EQ(got, whole);
          EXPECT_EQ(rc, SQL_SUCCESS);
          EXPECT_EQ(length, static_cast<SQLSMALLINT>(whole.size()));
        }
      } else {
        const std::string got(name.narrow());
        EXPECT_LT(got.size(), static_cast<size_t>(cap));
        const std::string utf8 = c.column;
        EXPECT_EQ(got, utf8.substr(0, got.size()));
        if (static_cast<size_t>(cap) > utf8.size()) {
          EXPECT_EQ(got, utf8);
          EXPECT_EQ(rc, SQL_SUCCESS);
          EXPECT_EQ(length, static_cast<SQLSMALLINT>(utf8.size()));  // in the caller's bytes
        } else {
          EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);  // cut: reported
        }
      }
    }
  }
}

TEST_F(Describe, TypeCodesFollowTheApplicationsVersion) {
  struct Case {
    const char* variant;
    SQLINTEGER app;
    const char* type;
    SQLSMALLINT expect;
  } const cases[] = {
      {"fakedrv2", SQL_OV_ODBC3, "TIMESTAMP", SQL_TYPE_TIMESTAMP}, {"fakedrv2", SQL_OV_ODBC3, "DATE", SQL_TYPE_DATE},
      {"fakedrv3", SQL_OV_ODBC2, "TIMESTAMP", SQL_TIMESTAMP},      {"fakedrv3", SQL_OV_ODBC2, "TIME", SQL_TIME},
      {"fakedrv3", SQL_OV_ODBC3, "TIME", SQL_TYPE_TIME},           {"fakedrv2", SQL_OV_ODBC2, "DATE", SQL_DATE},
      {"fakedrv3", SQL_OV_ODBC2, "INTEGER", SQL_INTEGER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + c.type);
    auto s = open(c.variant, c.app);
    s->open_cursor((std::string("d:") + c.type + ";\\N").c_str());
    SQLSMALLINT type = 0;
    ASSERT_EQ(SQLDescribeCol(s->hstmt, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(type, c.expect);
  }
}

// SQLDescribeCol has no state check of its own, so it can be called while a
// catalog call is pending: the names that call converted into the scratch
// slots stay as they are, for the repeated call.
TEST_F(Describe, PendingCallKeepsItsConvertedArguments) {
  auto s = open("fakedrv3");
  s->drv->script_rc_once("SQLTables", SQL_STILL_EXECUTING);
  ASSERT_EQ(SQLTablesW(s->hstmt, wide(L"cat"), SQL_NTS, wide(L"sch"), SQL_NTS, nullptr, 0, nullptr, 0),
            SQL_STILL_EXECUTING);
  ASSERT_EQ(s->rec()->pending_call, 50);
  const void* slot0 = s->rec()->scratch[0].slot_buffer;
  ASSERT_NE(slot0, nullptr);
  ASSERT_STREQ(static_cast<const char*>(slot0), "cat");
  // Refused while another function's call is pending, before the slots are touched.
  SQLWCHAR name[32];
  EXPECT_EQ(SQLDescribeColW(s->hstmt, 1, name, 32, nullptr, nullptr, nullptr, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  SQLLEN n = 0;
  EXPECT_EQ(SQLColAttributeW(s->hstmt, 1, SQL_DESC_NAME, name, sizeof name, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  EXPECT_EQ(s->rec()->scratch[0].slot_buffer, slot0);
  EXPECT_STREQ(static_cast<const char*>(s->rec()->scratch[0].slot_buffer), "cat");
  EXPECT_STREQ(static_cast<const char*>(s->rec()->scratch[1].slot_buffer), "sch");
  // The repeated call completes and opens the result.
  ASSERT_EQ(SQLTablesW(s->hstmt, wide(L"cat"), SQL_NTS, wide(L"sch"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
  EXPECT_EQ(s->rec()->scratch[0].slot_buffer, nullptr);
  SQLSMALLINT count = 0;
  EXPECT_EQ(SQLNumResultCols(s->hstmt, &count), SQL_SUCCESS);
  EXPECT_EQ(count, 1);
}

}  // namespace

namespace {

// A caller asking for the name's length only gets it in its own characters:
// as many as the narrow driver's bytes (never fewer than the characters), or
// the most bytes a Unicode driver's characters can take in the locale.
TEST_F(Describe, LengthOnlyAnswersAreInTheCallersCharacters) {
  {
    auto s = open("fakedrv3");
    s->open_cursor("abc:INTEGER;1");
    SQLSMALLINT length = -1;
    ASSERT_EQ(SQLDescribeColW(s->hstmt, 1, nullptr, 0, &length, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 3);
  }
  {
    auto s = open("fakedrvw");
    s->open_cursor("abc:INTEGER;1");
    SQLSMALLINT length = -1;
    ASSERT_EQ(SQLDescribeCol(s->hstmt, 1, nullptr, 0, &length, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 3);
    SQLCHAR name[32];
    ASSERT_EQ(SQLDescribeCol(s->hstmt, 1, name, sizeof name, &length, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "abc");
    EXPECT_EQ(length, 3);
  }
}

}  // namespace
