// Execution and fetching through the manager on the real SQLite ODBC driver:
// a table created, rows inserted with parameters (arrays too), read back with
// SQLFetch and SQLGetData (long values in pieces), from narrow and wide callers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlite_test_util.h"
#include "yarvo_test.h"

namespace {

// Runs SQL through the manager against a SQLite data source and compares what is read back with
// what was written. The fixture creates table t before the test body, and the tests share one
// statement handle, hstmt_. For that reason exec and count close the cursor before they return,
// and tests that bind parameters reset them before the next SQL text. The two piecewise readers
// work on the row already fetched and leave the cursor open.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLWCHAR* wide(const wchar_t* s) { return reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(s)); }

// SQL_SUCCESS_WITH_INFO counts as success, because SQLGetData uses it to report a value cut to fit
// the buffer.
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Returns the first diagnostic record as state, space and message, or an empty string if there is
// none. Call it straight after the failing call, since the next ODBC call on the handle clears its
// diagnostics.
std::string stmt_state(SQLHSTMT hstmt) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  if (!ok(SQLGetDiagRec(SQL_HANDLE_STMT, hstmt, 1, state, &native, message, sizeof message, &length))) return "";
  return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

class SqliteExec : public sqlite_test::SqliteStmtTest {
 protected:
  void SetUp() override {
    SqliteStmtTest::SetUp();
    // A return or a fatal failure in the base SetUp does not stop this one, so without the check
    // the CREATE TABLE would run on a statement that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("CREATE TABLE t (id INTEGER, name VARCHAR(2000), price DOUBLE, day DATE)");
  }
  // The ASSERT leaves exec alone and not the calling test, which carries on after a failure here.
  void exec(const char* sql) {
    ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow(sql), SQL_NTS))) << sql << ": " << stmt_state(hstmt_);
    // Closing has no effect after a statement without a result set, and it frees the handle for
    // the next text after one with rows.
    SQLFreeStmt(hstmt_, SQL_CLOSE);
  }
  // Takes the whole clause, WHERE included, and appends it after the trailing space. ASSERT cannot
  // be used in a function that returns a value, so failures are recorded and the function goes on.
  SQLLEN count(const char* where = "") {
    const std::string sql = std::string("SELECT COUNT(*) FROM t ") + where;
    EXPECT_TRUE(ok(SQLExecDirect(hstmt_, narrow(sql.c_str()), SQL_NTS))) << stmt_state(hstmt_);
    // If nothing is read the result stays -1, which no COUNT(*) can return, so the caller's
    // comparison fails too.
    SQLINTEGER n = -1;
    EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
    EXPECT_TRUE(ok(SQLGetData(hstmt_, 1, SQL_C_LONG, &n, 0, nullptr)));
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    return n;
  }
  // Reads column col of the current row as narrow or wide text in pieces of `piece` bytes.
  std::string text_in_pieces(SQLUSMALLINT col, SQLLEN piece) {
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(piece));
    // Repeated SQLGetData calls on one column continue where the last one ended. The terminator
    // takes one byte of each piece, so 37 leaves 36 bytes of text. A UTF-8 character split between
    // two pieces is whole again once both are appended.
    for (;;) {
      SQLLEN ind = 0;
      const SQLRETURN rc = SQLGetData(hstmt_, col, SQL_C_CHAR, buffer.data(), piece, &ind);
      if (rc == SQL_NO_DATA) break;
      EXPECT_TRUE(ok(rc)) << stmt_state(hstmt_);
      // SQL NULL ends the loop with an empty result, which the caller cannot tell from an empty
      // string.
      if (!ok(rc) || ind == SQL_NULL_DATA) break;
      out += buffer.data();
      // Plain success marks the last piece, while success with info means that more is waiting.
      if (rc == SQL_SUCCESS) break;
    }
    return out;
  }
  std::wstring wide_in_pieces(SQLUSMALLINT col, SQLLEN piece) {
    std::wstring out;
    // Here piece is still in bytes and must be a multiple of sizeof(SQLWCHAR): the division rounds
    // down, but SQLGetData is told the full byte count. With a four-byte SQLWCHAR, 12 bytes are
    // three elements, two characters and a terminator.
    std::vector<SQLWCHAR> buffer(static_cast<size_t>(piece) / sizeof(SQLWCHAR));
    for (;;) {
      SQLLEN ind = 0;
      const SQLRETURN rc = SQLGetData(hstmt_, col, SQL_C_WCHAR, buffer.data(), piece, &ind);
      if (rc == SQL_NO_DATA) break;
      EXPECT_TRUE(ok(rc)) << stmt_state(hstmt_);
      if (!ok(rc) || ind == SQL_NULL_DATA) break;
      out += reinterpret_cast<const wchar_t*>(buffer.data());
      if (rc == SQL_SUCCESS) break;
    }
    return out;
  }
};

TEST_F(SqliteExec, InsertsWithParametersAndReadsEveryRowBack) {
  // Prepared once and executed for three rows. The bindings hold the addresses of the variables
  // below, so the loop changes a row by assigning to them and need not bind again.
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("INSERT INTO t VALUES (?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS)
      << stmt_state(hstmt_);
  SQLINTEGER id = 0;
  SQLLEN id_ind = 0;
  char name[64] = {};
  SQLLEN name_ind = SQL_NTS;
  double price = 0;
  SQLLEN price_ind = 0;
  SQL_DATE_STRUCT day{2026, 12, 24};
  SQLLEN day_ind = 0;
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, &id_ind), SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 60, 0, name, sizeof name, &name_ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &price, 0, &price_ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 4, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &day, 0, &day_ind),
            SQL_SUCCESS);
  struct Row {
    SQLINTEGER id;
    const char* name;  // NULL: SQL NULL
    double price;
  };
  // The second name is 11 characters but 15 bytes in UTF-8, with two-byte and three-byte
  // sequences, and fits the 60 given as column size.
  const Row rows[] = {{1, "plain", 1.5}, {2, "gr\xC3\xBC\xC3\x9F dich \xE2\x82\xAC", 2.25}, {3, nullptr, -7}};
  for (const Row& r : rows) {
    id = r.id;
    price = r.price;
    if (r.name != nullptr) {
      std::snprintf(name, sizeof name, "%s", r.name);
      name_ind = SQL_NTS;
    } else {
      // The buffer still holds the previous name; the indicator alone makes the value NULL.
      name_ind = SQL_NULL_DATA;
    }
    ASSERT_EQ(SQLExecute(hstmt_), SQL_SUCCESS) << stmt_state(hstmt_);
    SQLLEN affected = 0;
    ASSERT_EQ(SQLRowCount(hstmt_, &affected), SQL_SUCCESS);
    EXPECT_EQ(affected, 1);
  }
  ASSERT_EQ(SQLFreeStmt(hstmt_, SQL_RESET_PARAMS), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT id, name, price, day FROM t ORDER BY id"), SQL_NTS)))
      << stmt_state(hstmt_);
  size_t n = 0;
  // A fetch error ends the loop just as the end of the rows does, so the comparison of n after it
  // is what catches missing rows.
  for (; SQLFetch(hstmt_) == SQL_SUCCESS; ++n) {
    // Checked before rows[n] is used, so a surplus row fails the test instead of indexing past the
    // array.
    ASSERT_LT(n, std::size(rows));
    SQLINTEGER got_id = 0;
    ASSERT_TRUE(ok(SQLGetData(hstmt_, 1, SQL_C_LONG, &got_id, 0, nullptr)));
    EXPECT_EQ(got_id, rows[n].id);
    char got_name[64] = {};
    SQLLEN ind = 0;
    ASSERT_TRUE(ok(SQLGetData(hstmt_, 2, SQL_C_CHAR, got_name, sizeof got_name, &ind)));
    if (rows[n].name == nullptr) {
      EXPECT_EQ(ind, SQL_NULL_DATA);
    } else {
      EXPECT_STREQ(got_name, rows[n].name);
    }
    double got_price = 0;
    ASSERT_TRUE(ok(SQLGetData(hstmt_, 3, SQL_C_DOUBLE, &got_price, 0, nullptr)));
    EXPECT_DOUBLE_EQ(got_price, rows[n].price);
    SQL_DATE_STRUCT got_day{};
    ASSERT_TRUE(ok(SQLGetData(hstmt_, 4, SQL_C_TYPE_DATE, &got_day, 0, nullptr)));
    EXPECT_EQ(got_day.year, 2026);
    EXPECT_EQ(got_day.day, 24);
  }
  EXPECT_EQ(n, std::size(rows));
  EXPECT_EQ(SQLMoreResults(hstmt_), SQL_NO_DATA);
}

TEST_F(SqliteExec, WideApplicationInsertsAndReadsNonAsciiText) {
  ASSERT_EQ(SQLPrepareW(hstmt_, wide(L"INSERT INTO t (id, name) VALUES (?, ?)"), SQL_NTS), SQL_SUCCESS);
  SQLINTEGER id = 10;
  SQLWCHAR name[32] = {};
  // The last character lies outside the 16-bit range, so it takes four bytes in UTF-8.
  std::wcscpy(reinterpret_cast<wchar_t*>(name), L"\u00e9t\u00e9 \u20ac\U0001F600");
  SQLLEN name_ind = SQL_NTS;
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, nullptr), SQL_SUCCESS);
  ASSERT_EQ(
      SQLBindParameter(hstmt_, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 30, 0, name, sizeof name, &name_ind),
      SQL_SUCCESS);
  ASSERT_EQ(SQLExecute(hstmt_), SQL_SUCCESS) << stmt_state(hstmt_);
  ASSERT_EQ(SQLFreeStmt(hstmt_, SQL_RESET_PARAMS), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLExecDirectW(hstmt_, wide(L"SELECT name FROM t WHERE id = 10"), SQL_NTS))) << stmt_state(hstmt_);
  ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
  // With a four-byte SQLWCHAR, 12 bytes carry two characters, so the six characters arrive in
  // three calls.
  EXPECT_EQ(wide_in_pieces(1, 12), L"\u00e9t\u00e9 \u20ac\U0001F600");
  EXPECT_EQ(SQLFetch(hstmt_), SQL_NO_DATA);
}

TEST_F(SqliteExec, ParameterArraysInsertEveryRow) {
  constexpr SQLULEN kRows = 4;
  SQLINTEGER ids[kRows] = {21, 22, 23, 24};
  // The names lie 8 bytes apart. That width is passed as the buffer length when binding, and the
  // driver uses it to step from one row's value to the next.
  char names[kRows][8] = {"a", "bb", "", "dddd"};
  // The third row is NULL, not an empty string, which gives the count of 1 for name IS NULL below.
  SQLLEN name_inds[kRows] = {SQL_NTS, SQL_NTS, SQL_NULL_DATA, SQL_NTS};
  SQLULEN processed = 0;
  ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(kRows), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, ids, 0, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(hstmt_, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 7, 0, names, 8, name_inds),
            SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("INSERT INTO t (id, name) VALUES (?, ?)"), SQL_NTS)))
      << stmt_state(hstmt_);
  EXPECT_EQ(processed, kRows);
  SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  // The set size belongs to the statement and SQL_RESET_PARAMS does not restore it, so it goes
  // back to 1 before count reuses the handle.
  SQLSetStmtAttr(hstmt_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
  EXPECT_EQ(count("WHERE id > 20"), 4);
  EXPECT_EQ(count("WHERE name IS NULL"), 1);
}

TEST_F(SqliteExec, LongValuesAreReadInPiecesInBothWidths) {
  std::string long_text;
  // No quote occurs in the text, so it can stand in the SQL literal unescaped. It comes to 750
  // bytes of fixed parts and 340 digits, 1090 in all, within the column's 2000.
  for (int i = 0; i < 150; ++i) long_text += "x\xC3\xA9z-" + std::to_string(i);
  const std::string sql = "INSERT INTO t (id, name) VALUES (1, '" + long_text + "')";
  exec(sql.c_str());
  // The column is selected twice because a value read to its end yields SQL_NO_DATA when asked for
  // again; each width gets its own copy.
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT name, name FROM t"), SQL_NTS)));
  ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
  // At 36 bytes of text a call, the 1090 bytes need at least 31 calls.
  EXPECT_EQ(text_in_pieces(1, 37), long_text);
  std::wstring expected;
  for (int i = 0; i < 150; ++i) expected += L"x\u00e9z-" + std::to_wstring(i);
  EXPECT_EQ(wide_in_pieces(2, 44), expected);
}

TEST_F(SqliteExec, TransactionsCommitAndRollBack) {
  // Table t was created while autocommit was still on, so the rollback below cannot remove it.
  ASSERT_EQ(SQLSetConnectAttr(hdbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  exec("INSERT INTO t (id) VALUES (1)");
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_COMMIT), SQL_SUCCESS);
  exec("INSERT INTO t (id) VALUES (2)");
  // The connection sees its own uncommitted row, hence 2 before the rollback and 1 after it.
  EXPECT_EQ(count(), 2);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(count(), 1);
  // Nothing left open, so that the connection can be disconnected.
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_COMMIT), SQL_SUCCESS);
}

TEST_F(SqliteExec, DataAtExecutionSendsAValue) {
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("INSERT INTO t (id, name) VALUES (5, ?)"), SQL_NTS), SQL_SUCCESS);
  // Tells the driver that the value comes later. The pointer bound below is then just a token,
  // never read as text, and SQLParamData hands it back to say which parameter is wanted.
  SQLLEN ind = SQL_DATA_AT_EXEC;
  ASSERT_EQ(SQLBindParameter(hstmt_, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 100, 0,
                             reinterpret_cast<SQLPOINTER>(1), 100, &ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecute(hstmt_), SQL_NEED_DATA) << stmt_state(hstmt_);
  SQLPOINTER token = nullptr;
  ASSERT_EQ(SQLParamData(hstmt_, &token), SQL_NEED_DATA) << stmt_state(hstmt_);
  EXPECT_EQ(token, reinterpret_cast<SQLPOINTER>(1));
  // This driver takes text in one piece.
  ASSERT_TRUE(ok(SQLPutData(hstmt_, narrow("first second"), SQL_NTS))) << stmt_state(hstmt_);
  // The second SQLParamData ends the value and, with no parameter left, completes the INSERT.
  ASSERT_TRUE(ok(SQLParamData(hstmt_, &token))) << stmt_state(hstmt_);
  SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT name FROM t WHERE id = 5"), SQL_NTS)));
  ASSERT_EQ(SQLFetch(hstmt_), SQL_SUCCESS);
  EXPECT_EQ(text_in_pieces(1, 100), "first second");
}

TEST_F(SqliteExec, AnErrorFromTheDatabaseIsReadBackAndTheStatementRecovers) {
  EXPECT_EQ(SQLExecDirect(hstmt_, narrow("SELECT * FROM no_such_table"), SQL_NTS), SQL_ERROR);
  // Read before exec reuses the same handle, which would discard the error.
  EXPECT_FALSE(stmt_state(hstmt_).empty());
  exec("INSERT INTO t (id) VALUES (7)");
  EXPECT_EQ(count(), 1);
}

}  // namespace
