// SQLFetch, SQLFetchScroll, SQLExtendedFetch and SQLSetPos mixed on one static
// cursor of the real PostgreSQL ODBC driver: an ODBC 3 application reads its
// first rows with SQLFetch and then scrolls, or fetches on after scrolling,
// as it does on the driver alone; an ODBC 2 application keeps its sequence
// rules.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "odbc_connection_test.h"

namespace {

// ODBC takes input text as a non-const SQLCHAR*, so the const is cast away; use it only for
// arguments the callee reads, as the callers pass string literals.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// No row has this id (the table holds 1 to 10), so it can share the field with the expected ids.
constexpr int kRefused = -1;  // the step is refused with "S1010" before the driver

// One call and its expected outcome. The text in what is more than a label: run() compares it with
// "SQLSetPos" to tell a positioning from a fetch.
struct Step {
  const char* what;
  std::function<SQLRETURN(SQLHSTMT)> call;
  int row;  // the id in the bound column afterwards, or kRefused
};

Step fetch(int row) {
  return {"SQLFetch", [](SQLHSTMT h) { return SQLFetch(h); }, row};
}
// The row is the id expected afterwards, not an argument of the call: with the cursor on 8, a
// relative offset of -3 expects 5. The offset counts only for absolute and relative scrolls.
Step scroll(const char* what, SQLSMALLINT orientation, SQLLEN offset, int row) {
  return {what, [=](SQLHSTMT h) { return SQLFetchScroll(h, orientation, offset); }, row};
}
Step extended(int row) {
  return {"SQLExtendedFetch",
          [](SQLHSTMT h) {
            SQLULEN rows = 0;
            SQLUSMALLINT status[1] = {};
            return SQLExtendedFetch(h, SQL_FETCH_NEXT, 0, &rows, status);
          },
          row};
}
// The 1 is the row's number within the rowset, not its id. SQL_POSITION fetches nothing, so the
// expected row repeats the id of the step before.
Step set_pos(SQLUSMALLINT operation, int row) {
  return {"SQLSetPos", [=](SQLHSTMT h) { return SQLSetPos(h, 1, operation, SQL_LOCK_NO_CHANGE); }, row};
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

class PostgresFetchSequence : public yarvo_test::OdbcConnectionTest {
 protected:
  // The environment's version is set while it has no connection.
  void connect(SQLINTEGER app_version) {
    ASSERT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc_), SQL_SUCCESS);
    // Cleared at once, so that a failure before the new allocation leaves no freed handle in the
    // member.
    hdbc_ = SQL_NULL_HDBC;
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION,
                            reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(app_version)), 0),
              SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(connect_postgres());
    // A skip returns only from the function that raised it, so this function and each test check
    // for it again.
    if (IsSkipped()) return;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS);
    // A temporary table belongs to this session, so it needs no drop and can't collide with
    // another run.
    ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("CREATE TEMPORARY TABLE t (id INTEGER)"), SQL_NTS))) << stmt_diag();
    ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("INSERT INTO t SELECT g FROM generate_series(1, 10) g"), SQL_NTS)))
        << stmt_diag();
  }
  void TearDown() override {
    if (hstmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    OdbcConnectionTest::TearDown();
  }
  std::string stmt_diag() { return yarvo_test::diagnostics(SQL_HANDLE_STMT, hstmt_); }
  // Relies on the diagnostics text starting with the five-character SQLSTATE; an empty text gives
  // an empty state.
  std::string first_state() { return stmt_diag().substr(0, 5); }

  // Runs the steps on a fresh static cursor over ids 1 to 10.
  void run(const Sequence& seq) {
    SCOPED_TRACE(seq.name);
    // A cursor left open by the previous sequence would make setting the cursor type fail.
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    // Drops the binding to the previous run's local id, which no longer exists.
    SQLFreeStmt(hstmt_, SQL_UNBIND);
    ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0),
              SQL_SUCCESS)
        << stmt_diag();
    ASSERT_TRUE(ok(SQLExecDirect(hstmt_, narrow("SELECT id FROM t ORDER BY id"), SQL_NTS))) << stmt_diag();
    SQLINTEGER id = 0;
    SQLLEN ind = 0;
    ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_LONG, &id, 0, &ind), SQL_SUCCESS);
    for (size_t i = 0; i < seq.steps.size(); ++i) {
      const Step& step = seq.steps[i];
      SCOPED_TRACE(::testing::Message() << "step " << i << " " << step.what);
      // A positioning leaves the row in the buffer.
      const bool positions = step.what == std::string("SQLSetPos");
      // With 0, which no row has, a value left by the step before can't pass for a fetched one.
      if (!positions) id = 0;
      const SQLRETURN rc = step.call(hstmt_);
      // A refusal doesn't end the sequence: the step after it shows that the cursor hasn't moved,
      // as in fetch 1, refused, next 2.
      if (step.row == kRefused) {
        EXPECT_EQ(rc, SQL_ERROR);
        EXPECT_EQ(first_state(), "S1010");
        EXPECT_EQ(id, 0) << "nothing was fetched";
      } else {
        ASSERT_TRUE(ok(rc)) << stmt_diag();
        EXPECT_EQ(id, step.row);
      }
    }
  }

  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
};

TEST_F(PostgresFetchSequence, AnOdbc3ApplicationMixesSQLFetchAndSQLFetchScroll) {
  ASSERT_NO_FATAL_FAILURE(connect(SQL_OV_ODBC3));
  if (IsSkipped()) return;
  const Sequence sequences[] = {
      {"first rows with SQLFetch, then scrolling",
       {fetch(1), fetch(2), scroll("next", SQL_FETCH_NEXT, 0, 3), scroll("prior", SQL_FETCH_PRIOR, 0, 2),
        scroll("absolute 7", SQL_FETCH_ABSOLUTE, 7, 7), fetch(8), scroll("relative -3", SQL_FETCH_RELATIVE, -3, 5),
        fetch(6)}},
      {"scrolling first, then SQLFetch",
       {scroll("last", SQL_FETCH_LAST, 0, 10), scroll("first", SQL_FETCH_FIRST, 0, 1), fetch(2)}},
      {"positioning after SQLFetch and after scrolling",
       {fetch(1), set_pos(SQL_POSITION, 1), scroll("absolute 4", SQL_FETCH_ABSOLUTE, 4, 4), set_pos(SQL_POSITION, 4),
        fetch(5), set_pos(SQL_POSITION, 5), scroll("prior", SQL_FETCH_PRIOR, 0, 4)}},
      {"SQLExtendedFetch after SQLFetch and SQLFetchScroll",
       {fetch(1), extended(kRefused), scroll("next", SQL_FETCH_NEXT, 0, 2), extended(kRefused), fetch(3)}},
      {"SQLFetch and SQLFetchScroll after SQLExtendedFetch",
       {extended(1), fetch(kRefused), scroll("next", SQL_FETCH_NEXT, 0, kRefused), extended(2)}},
  };
  // A fatal failure returns from run() only, so the remaining sequences still run, each on a newly
  // opened cursor.
  for (const Sequence& seq : sequences) run(seq);
}

// Unlike in the ODBC 3 test, SQLFetchScroll is refused after SQLFetch here. The closing fetch(2)
// shows that neither refusal used up a row.
TEST_F(PostgresFetchSequence, AnOdbc2ApplicationKeepsSQLFetchApartFromTheOtherFetches) {
  ASSERT_NO_FATAL_FAILURE(connect(SQL_OV_ODBC2));
  if (IsSkipped()) return;
  const Sequence sequences[] = {
      {"SQLFetchScroll and SQLExtendedFetch after SQLFetch",
       {fetch(1), scroll("next", SQL_FETCH_NEXT, 0, kRefused), extended(kRefused), fetch(2)}},
      {"SQLFetch after SQLExtendedFetch", {extended(1), fetch(kRefused), extended(2)}},
  };
  for (const Sequence& seq : sequences) run(seq);
}

}  // namespace
