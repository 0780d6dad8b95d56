// Execution and fetching through the manager on the real PostgreSQL ODBC
// driver (its narrow library), from narrow and wide callers: parameters, long
// values in pieces, data at execution, scrolling, a server error read back.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "odbc_connection_test.h"

namespace {

// ODBC declares its input text as non-const pointers. The cast is for arguments that the called
// function only reads, since writing to a string literal is undefined behaviour.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLWCHAR* wide(const wchar_t* s) { return reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(s)); }
// SQL_NO_DATA and SQL_NEED_DATA count as not ok, so calls expected to return either one are
// compared with the exact code.
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The tests work on one statement, hstmt_, and a table t that is temporary and so private to the
// session. Since the statement is reused for different SQL within a test, open cursors and
// parameter bindings have to be cleared between uses.
class PostgresExec : public yarvo_test::OdbcConnectionTest {
 protected:
  void SetUp() override {
    OdbcConnectionTest::SetUp();
    const std::string connstr = yarvo_test::postgres_connect_string();
    if (connstr.empty()) {
      YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
    }
    // A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
    // runs, with hstmt_ still null.
    ASSERT_TRUE(ok(
        SQLDriverConnect(hdbc_, nullptr, narrow(connstr.c_str()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        << diagnostics();
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS);
    exec("CREATE TEMPORARY TABLE t (id INTEGER, name VARCHAR(2000), price DOUBLE PRECISION)");
  }
  // The statement belongs to the connection, so it is freed before the base class does its own
  // teardown.
  void TearDown() override {
    if (hstmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    OdbcConnectionTest::TearDown();
  }
  // Gives the first record as SQLSTATE, a space and the message, or an empty string when there is
  // none. The SQLSTATE fills the first five characters, which a test may cut out.
  std::string stmt_diag() {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    if (!ok(SQLGetDiagRec(SQL_HANDLE_STMT, hstmt_, 1, state, &native, message, sizeof message, &length))) return "";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
  }
  void exec(const char* sql) {
    ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow(sql), SQL_NTS))) << sql << ": " << stmt_diag();
    // Closes a cursor the SQL may have opened so that hstmt_ can run the next text. SQL_CLOSE is
    // no error when none is open, and it keeps column and parameter bindings.
    SQLFreeStmt(hstmt_, SQL_CLOSE);
  }
  // Reads one column of the current row by repeated SQLGetData calls of piece bytes, each piece
  // ending in a terminator. With 28 bytes a piece holds 7 wide characters, 6 of them text.
  // SQL_SUCCESS_WITH_INFO means more follows, SQL_SUCCESS marks the last piece. NULL and errors
  // also end the loop, so a NULL column looks like an empty one. The guard stops a driver that
  // never reports the end.
  std::wstring wide_in_pieces(SQLUSMALLINT col, SQLLEN piece) {
    std::wstring out;
    std::vector<SQLWCHAR> buffer(static_cast<size_t>(piece) / sizeof(SQLWCHAR));
    for (int guard = 0; guard < 10000; ++guard) {
      SQLLEN ind = 0;
      const SQLRETURN rc = SQLGetData(hstmt_, col, SQL_C_WCHAR, buffer.data(), piece, &ind);
      if (rc == SQL_NO_DATA || !ok(rc) || ind == SQL_NULL_DATA) break;
      out += reinterpret_cast<const wchar_t*>(buffer.data());
      if (rc == SQL_SUCCESS) break;
    }
    return out;
  }

  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
};

TEST_F(PostgresExec, WideParametersAndLongValuesThroughTheNarrowLibrary) {
  ASSERT_EQ(SQLPrepareW(hstmt_, wide(L"INSERT INTO t (id, name, price) VALUES (?, ?, ?)"), SQL_NTS), SQL_SUCCESS)
      << stmt_diag();
  SQLINTEGER id = 0;
  std::vector<SQLWCHAR> name(600, 0);
  // SQL_NTS makes the driver look for the terminator in the buffer, so the loop below writes one
  // after each copied value.
  SQLLEN name_ind = SQL_NTS;
  double price = 0;
  SQLLEN price_ind = 0;
  // Binding stores addresses, and the values are read at each SQLExecute. The loop can therefore
  // change the variables without binding again, but name must not be resized meanwhile.
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 500, 0, name.data(),
                             static_cast<SQLLEN>(name.size() * sizeof(SQLWCHAR)), &name_ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &price, 0, &price_ind),
            SQL_SUCCESS);
  std::wstring long_text;
  // Gives 350 characters: 10 parts of 5 and 50 parts of 6. That fits the 500 declared for the
  // parameter and takes 59 pieces of up to 6 characters to read back.
  for (int i = 0; i < 60; ++i) long_text += L"\u00e9t\u00e9-" + std::to_wstring(i);
  const std::wstring values[] = {L"plain", L"gr\u00fc\u00df \u20ac", long_text};
  for (int i = 0; i < 3; ++i) {
    id = i + 1;
    price = i * 1.5;
    std::copy(values[i].begin(), values[i].end(), name.begin());
    name[values[i].size()] = 0;
    ASSERT_EQ(SQLExecute(hstmt_), SQL_SUCCESS) << stmt_diag();
  }
  id = 4;
  // The indicator alone makes row 4's name NULL; the long text still in the buffer is ignored.
  name_ind = SQL_NULL_DATA;
  ASSERT_EQ(SQLExecute(hstmt_), SQL_SUCCESS) << stmt_diag();
  // Drops the bindings to this function's local variables before the statement runs other SQL.
  SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  ASSERT_TRUE(ok(SQLExecDirectW(hstmt_, wide(L"SELECT id, name FROM t ORDER BY id"), SQL_NTS))) << stmt_diag();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag();
    EXPECT_EQ(wide_in_pieces(2, 28), values[i]) << i;
  }
  ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
  SQLWCHAR buffer[8];
  SQLLEN ind = 0;
  // Row 4 is read directly because wide_in_pieces would return the same empty string for NULL as
  // for empty text.
  EXPECT_EQ(SQLGetData(hstmt_, 2, SQL_C_WCHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS);
  EXPECT_EQ(ind, SQL_NULL_DATA);
  EXPECT_EQ(SQLFetch(hstmt_), SQL_NO_DATA);
  SQLLEN rows = -1;
  EXPECT_EQ(SQLMoreResults(hstmt_), SQL_NO_DATA);
  SQLFreeStmt(hstmt_, SQL_CLOSE);
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("UPDATE t SET price = 9 WHERE id < 3"), SQL_NTS)));
  ASSERT_EQ(SQLRowCount(hstmt_, &rows), SQL_SUCCESS);
  // Only ids 1 and 2 are below 3.
  EXPECT_EQ(rows, 2);
}

TEST_F(PostgresExec, DataAtExecutionInWideText) {
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("INSERT INTO t (id, name) VALUES (1, ?)"), SQL_NTS), SQL_SUCCESS);
  SQLLEN ind = SQL_DATA_AT_EXEC;
  // With SQL_DATA_AT_EXEC the pointer is no buffer but a token of the caller's choice.
  // SQLParamData hands the 7 back to say which parameter it wants.
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 100, 0,
                             reinterpret_cast<SQLPOINTER>(7), 0, &ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecute(hstmt_), SQL_NEED_DATA) << stmt_diag();
  SQLPOINTER token = nullptr;
  ASSERT_EQ(SQLParamData(hstmt_, &token), SQL_NEED_DATA) << stmt_diag();
  EXPECT_EQ(token, reinterpret_cast<SQLPOINTER>(7));
  ASSERT_TRUE(ok(SQLPutData(hstmt_, wide(L"caf\u00e9 "), SQL_NTS))) << stmt_diag();
  // An explicit length is in bytes, so the 5 characters are given as 20. This piece is appended to
  // the first, whose trailing space is kept.
  ASSERT_TRUE(ok(SQLPutData(hstmt_, wide(L"cr\u00e8me"), 5 * sizeof(SQLWCHAR)))) << stmt_diag();
  // The second SQLParamData ends the value and runs the insert. Another request for data would
  // fail here, as ok() rejects SQL_NEED_DATA.
  ASSERT_TRUE(ok(SQLParamData(hstmt_, &token))) << stmt_diag();
  SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT name FROM t WHERE id = 1"), SQL_NTS)));
  ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
  EXPECT_EQ(wide_in_pieces(1, 64), L"caf\u00e9 cr\u00e8me");
}

TEST_F(PostgresExec, ScrollableCursorFetchesByPosition) {
  exec("INSERT INTO t (id) SELECT g FROM generate_series(1, 10) g");
  // The cursor type has to be set before the query runs; the default forward-only cursor would not
  // allow the backward moves below.
  ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0),
            SQL_SUCCESS)
      << stmt_diag();
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT id FROM t ORDER BY id"), SQL_NTS))) << stmt_diag();
  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_LONG, &id, 0, &ind), SQL_SUCCESS);
  // The rowset is one row, so each fetch puts a single id into the bound variable: absolute 5
  // gives 5, and prior then gives 4. The offset is ignored for prior, last and first.
  ASSERT_TRUE(ok(SQLFetchScroll(hstmt_, SQL_FETCH_ABSOLUTE, 5))) << stmt_diag();
  EXPECT_EQ(id, 5);
  ASSERT_TRUE(ok(SQLFetchScroll(hstmt_, SQL_FETCH_PRIOR, 0))) << stmt_diag();
  EXPECT_EQ(id, 4);
  ASSERT_TRUE(ok(SQLFetchScroll(hstmt_, SQL_FETCH_LAST, 0))) << stmt_diag();
  EXPECT_EQ(id, 10);
  ASSERT_TRUE(ok(SQLFetchScroll(hstmt_, SQL_FETCH_FIRST, 0))) << stmt_diag();
  EXPECT_EQ(id, 1);
  // Unlike SQLFreeStmt with SQL_CLOSE, this call fails when no cursor is open, so success also
  // shows that the cursor was still there.
  EXPECT_EQ(SQLCloseCursor(hstmt_), SQL_SUCCESS);
}

TEST_F(PostgresExec, AServerErrorIsReadBack) {
  EXPECT_EQ(SQLExecDirect(hstmt_, narrow("SELECT * FROM no_such_table"), SQL_NTS), SQL_ERROR);
  const std::string diag = stmt_diag();
  // 42P01 is PostgreSQL's own code for an undefined table, so the server's SQLSTATE has come
  // through unchanged.
  EXPECT_EQ(diag.substr(0, 5), "42P01") << diag;
  // Shows that the statement and its connection still work after the error.
  exec("INSERT INTO t (id) VALUES (1)");
}

}  // namespace

namespace {

// A result set's application row descriptor (its bound columns) copied into
// an allocated descriptor of the same connection and read back through the
// manager in both widths. (This driver copies only between descriptors of one
// kind, so the implementation row descriptor cannot be the source here.)
TEST_F(PostgresExec, RowDescriptorCopiedIntoAnAllocatedDescriptor) {
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT 7 AS id, 'seven' AS name"), SQL_NTS))) << stmt_diag();
  SQLINTEGER id = 0;
  SQLCHAR text[32] = {};
  SQLLEN id_ind = 0, text_ind = 0;
  // Binding columns is what fills the row descriptor; no row is fetched in this test.
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_SLONG, &id, 0, &id_ind), SQL_SUCCESS) << stmt_diag();
  ASSERT_EQ(SQLBindCol(hstmt_, 2, SQL_C_CHAR, text, sizeof text, &text_ind), SQL_SUCCESS) << stmt_diag();
  // This descriptor was created along with hstmt_ and is freed with it, so the test frees only the
  // one it allocates.
  SQLHDESC own_ard = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttr(hstmt_, SQL_ATTR_APP_ROW_DESC, &own_ard, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
  SQLHDESC ard = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc_, &ard), SQL_SUCCESS) << diagnostics();
  // This driver gives an allocated descriptor its kind once a statement uses it.
  SQLHSTMT other = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &other), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, ard, SQL_IS_POINTER), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLCopyDesc(own_ard, ard))) << yarvo_test::diagnostics(SQL_HANDLE_DESC, ard);
  SQLSMALLINT count = 0;
  // Record 0 addresses the descriptor's header, where the count is the highest bound column, here
  // 2.
  ASSERT_TRUE(ok(SQLGetDescField(ard, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr)));
  EXPECT_EQ(count, 2);
  SQLSMALLINT type = 0;
  ASSERT_TRUE(ok(SQLGetDescFieldW(ard, 2, SQL_DESC_CONCISE_TYPE, &type, SQL_IS_SMALLINT, nullptr)));
  EXPECT_EQ(type, SQL_C_CHAR);
  SQLLEN octets = 0;
  ASSERT_TRUE(ok(SQLGetDescField(ard, 2, SQL_DESC_OCTET_LENGTH, &octets, SQL_IS_INTEGER, nullptr)));
  EXPECT_EQ(octets, static_cast<SQLLEN>(sizeof text));
  SQLPOINTER data = nullptr;
  ASSERT_TRUE(ok(SQLGetDescField(ard, 2, SQL_DESC_DATA_PTR, &data, SQL_IS_POINTER, nullptr)));
  // The copy carries the buffer's address and not its contents, so both descriptors point at the
  // same array.
  EXPECT_EQ(data, static_cast<SQLPOINTER>(text));
  // The statement that uses the descriptor goes first, then the descriptor itself.
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, other), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, ard), SQL_SUCCESS);
}

}  // namespace
