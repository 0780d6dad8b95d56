// Prepare, parameters, cursor names and statement attributes through the
// manager on the real SQLite ODBC driver, from narrow and wide callers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlite_test_util.h"

namespace {

// Checks what can be asked of a statement before any query is run: preparing, binding, naming the
// cursor, attributes and column descriptions. No test here executes or fetches; each sets
// something up and reads it back, often through both the narrow and the wide call. Refused calls
// are checked by the state they leave on the handle, which has to be read before the next call.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLWCHAR* wide(const wchar_t* s) { return reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(s)); }

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Returns just the five-character state, so it can be compared directly, or an empty string when
// there is no record.
std::string stmt_state(SQLHSTMT hstmt) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  if (!ok(SQLGetDiagRec(SQL_HANDLE_STMT, hstmt, 1, state, &native, message, sizeof message, &length))) return "";
  return reinterpret_cast<char*>(state);
}

// A statement on the "lite" data source.
class SqliteStmtParams : public sqlite_test::SqliteStmtTest {};

TEST_F(SqliteStmtParams, PreparesAStatementWithBoundParameters) {
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("SELECT ? + 1, ?, ?"), SQL_NTS), SQL_SUCCESS) << stmt_state(hstmt_);
  SQLINTEGER n = 41;
  SQLLEN n_len = 0;
  char text[16] = "abc";
  SQLLEN text_len = SQL_NTS;
  // Passed as SQL_C_WCHAR data, which relies on wchar_t and SQLWCHAR having the same width.
  wchar_t wtext[16] = L"d\u00e9f";
  SQLLEN wtext_len = SQL_NTS;
  EXPECT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &n, 0, &n_len), SQL_SUCCESS)
      << stmt_state(hstmt_);
  // The column size 15 is the 16-byte buffer less its terminator.
  EXPECT_EQ(SQLBindParameter(hstmt_, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, text, sizeof text, &text_len),
            SQL_SUCCESS)
      << stmt_state(hstmt_);
  EXPECT_EQ(
      SQLBindParameter(hstmt_, 3, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 15, 0, wtext, sizeof wtext, &wtext_len),
      SQL_SUCCESS)
      << stmt_state(hstmt_);
  // The older forms bind through the same path.
  EXPECT_EQ(SQLBindParam(hstmt_, 1, SQL_C_LONG, SQL_INTEGER, 0, 0, &n, &n_len), SQL_SUCCESS) << stmt_state(hstmt_);
  // Parameter 0 and a C type out of range are refused by the manager.
  EXPECT_EQ(SQLBindParameter(hstmt_, 0, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &n, 0, &n_len), SQL_ERROR);
  // The state is in its ODBC 2 form, S1093 where ODBC 3 has HY093. It describes the refused call
  // just above.
  EXPECT_EQ(stmt_state(hstmt_), "S1093");
  EXPECT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, 3, SQL_INTEGER, 0, 0, &n, 0, &n_len), SQL_ERROR);
  EXPECT_EQ(stmt_state(hstmt_), "S1003");
  // A wide prepare of another text.
  EXPECT_EQ(SQLPrepareW(hstmt_, wide(L"SELECT ? || 'x'"), SQL_NTS), SQL_SUCCESS) << stmt_state(hstmt_);
  // Drops the bindings, which hold addresses of this function's local variables.
  EXPECT_EQ(SQLFreeStmt(hstmt_, SQL_RESET_PARAMS), SQL_SUCCESS);
}

TEST_F(SqliteStmtParams, ReadsItsCursorName) {
  SQLCHAR name[64] = {};
  SQLSMALLINT length = 0;
  // No name yet and no cursor: an ODBC 3 driver names the cursor itself.
  ASSERT_TRUE(ok(SQLGetCursorName(hstmt_, name, sizeof name, &length))) << stmt_state(hstmt_);
  EXPECT_GT(length, 0);
  // The reported length leaves out the terminator, so it must equal strlen of the name.
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(name)), static_cast<size_t>(length));
  ASSERT_EQ(SQLSetCursorName(hstmt_, narrow("lite_cursor"), SQL_NTS), SQL_SUCCESS) << stmt_state(hstmt_);
  ASSERT_EQ(SQLGetCursorName(hstmt_, name, sizeof name, &length), SQL_SUCCESS) << stmt_state(hstmt_);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "lite_cursor");
  EXPECT_EQ(length, 11);
  SQLWCHAR wname[64] = {};
  // The wide call takes its buffer size in characters, so 64 is passed and not sizeof wname.
  ASSERT_TRUE(ok(SQLGetCursorNameW(hstmt_, wname, 64, &length))) << stmt_state(hstmt_);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(wname)), L"lite_cursor");
  // Cut in four characters, terminated inside them.
  SQLWCHAR small[6];
  // Filled with a marker to show how far the call writes. Of the four characters allowed, three
  // hold "lit" and one the terminator, so elements 4 and 5 must keep the marker.
  for (SQLWCHAR& ch : small) ch = L'#';
  SQLGetCursorNameW(hstmt_, small, 4, &length);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(small)), L"lit");
  EXPECT_EQ(small[4], static_cast<SQLWCHAR>(L'#'));
  EXPECT_EQ(small[5], static_cast<SQLWCHAR>(L'#'));
}

TEST_F(SqliteStmtParams, SetsAndReadsBackStatementAttributes) {
  SQLHDESC ard = SQL_NULL_HDESC;
  SQLINTEGER length = 0;
  ASSERT_EQ(SQLGetStmtAttr(hstmt_, SQL_ATTR_APP_ROW_DESC, &ard, 0, &length), SQL_SUCCESS) << stmt_state(hstmt_);
  EXPECT_NE(ard, nullptr);
  // For an attribute that is a handle, the length output is expected to be SQL_IS_POINTER and not
  // a size in bytes.
  EXPECT_EQ(length, SQL_IS_POINTER);
  SQLHDESC ard_w = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttrW(hstmt_, SQL_ATTR_APP_ROW_DESC, &ard_w, 0, nullptr), SQL_SUCCESS);
  // Both widths must hand out the same descriptor handle, while the parameter descriptor below is
  // a different one.
  EXPECT_EQ(ard_w, ard);
  SQLHDESC apd = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttr(hstmt_, SQL_ATTR_APP_PARAM_DESC, &apd, 0, nullptr), SQL_SUCCESS);
  EXPECT_NE(apd, ard);

  // Integer attributes are set by value inside the pointer argument but read back through the
  // address of an SQLULEN.
  ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(10), 0), SQL_SUCCESS)
      << stmt_state(hstmt_);
  SQLULEN rows = 0;
  ASSERT_EQ(SQLGetStmtAttr(hstmt_, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(rows, 10u);

  ASSERT_EQ(SQLSetStmtAttrW(hstmt_, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(25), 0), SQL_SUCCESS)
      << stmt_state(hstmt_);
  SQLULEN max_rows = 0;
  ASSERT_EQ(SQLGetStmtAttrW(hstmt_, SQL_ATTR_MAX_ROWS, &max_rows, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(max_rows, 25u);

  // The ODBC 2 option calls reach the same attributes.
  ASSERT_EQ(SQLSetStmtOption(hstmt_, SQL_ROWSET_SIZE, 4), SQL_SUCCESS) << stmt_state(hstmt_);
  SQLULEN rowset = 0;
  ASSERT_EQ(SQLGetStmtOption(hstmt_, SQL_ROWSET_SIZE, &rowset), SQL_SUCCESS);
  EXPECT_EQ(rowset, 4u);

  // SQLParamOptions stores two things: the number of parameter sets, read back below as
  // SQL_ATTR_PARAMSET_SIZE, and the address of this counter.
  SQLULEN processed = 0;
  ASSERT_EQ(SQLParamOptions(hstmt_, 3, &processed), SQL_SUCCESS) << stmt_state(hstmt_);
  SQLULEN paramset = 0;
  ASSERT_EQ(SQLGetStmtAttr(hstmt_, SQL_ATTR_PARAMSET_SIZE, &paramset, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(paramset, 3u);

  // A statement handle is no descriptor.
  EXPECT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_APP_ROW_DESC, hstmt_, 0), SQL_ERROR);
  // The handle is valid but of the wrong kind for this attribute, so the call fails with an
  // invalid attribute value.
  EXPECT_EQ(stmt_state(hstmt_), "HY024");
}

}  // namespace

namespace {

// A prepared query is described before it runs, to narrow and wide callers.
TEST_F(SqliteStmtParams, DescribesAPreparedQuery) {
  // The statement is never executed, so the column count and names must come from the prepared
  // text.
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("SELECT 1 AS one, 'abc' AS name"), SQL_NTS), SQL_SUCCESS) << stmt_state(hstmt_);
  SQLSMALLINT columns = 0;
  ASSERT_EQ(SQLNumResultCols(hstmt_, &columns), SQL_SUCCESS) << stmt_state(hstmt_);
  EXPECT_EQ(columns, 2);
  SQLCHAR name[32] = {};
  SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  ASSERT_TRUE(ok(SQLDescribeCol(hstmt_, 1, name, sizeof name, &name_length, &type, &size, &digits, &nullable)))
      << stmt_state(hstmt_);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "one");
  EXPECT_EQ(name_length, 3);
  SQLWCHAR wname[32] = {};
  // As with the cursor name, the wide call counts its buffer in characters, and so does the
  // returned length: 4 for "name", whatever the width of SQLWCHAR.
  ASSERT_TRUE(ok(SQLDescribeColW(hstmt_, 2, wname, 32, &name_length, &type, &size, &digits, &nullable)))
      << stmt_state(hstmt_);
  EXPECT_EQ(std::wstring(wname), L"name");
  EXPECT_EQ(name_length, 4);
}

}  // namespace
