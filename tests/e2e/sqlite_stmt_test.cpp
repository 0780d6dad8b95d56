// Statements and transactions on the real SQLite ODBC driver: statements
// allocated with their descriptor handles, SQLFreeStmt with each option, and
// SQLEndTran committing and rolling back rows the driver really wrote.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_handles.h"
#include "dm_stmt_state.h"
#include "dm_stmt_width.h"
#include "sqlite_test_util.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;

// Follows statements from allocation to release and transactions to commit or rollback, checking
// both return codes and the manager's own records behind the handles. SQL text goes through exec,
// which applies the manager's state rules, while scalar fetches by calling the driver directly.
// Tests allocate their own statements on the fixture's connection and free them before they end.
class SqliteStmt : public sqlite_test::SqliteTest {
 protected:
  void SetUp() override {
    SqliteTest::SetUp();
    // A skip or failure in the base SetUp does not end this function, so it must be tested before
    // connecting.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(SQL_SUCCEEDED(connect())) << diagnostics();
  }
  dm_dbc* dbc() const { return dm_record<dm_dbc>(hdbc_); }

  // Statement text executed through the statement helpers (the manager's
  // SQLExecDirect is built elsewhere): state check, width, transition.
  SQLRETURN exec(SQLHSTMT h, const char* sql) {
    using namespace yarvo::frame;
    return run<kStatement>(h, no_trace, [&]() -> rc_t {
      dm_stmt* s = dm_record<dm_stmt>(h);
      // A statement in the wrong state is turned away here, before the driver is called.
      if (st::check(s, en_SQLExecDirect) != SQL_SUCCESS) return SQL_ERROR;
      return st::text_call<decltype(SQLExecDirect), decltype(SQLExecDirectW)>(
          s, en_SQLExecDirect, drv::ids::SQLExecDirect, 'A', sql, SQLINTEGER{SQL_NTS});
    });
  }
  // The one integer a query returns, through the driver's fetch.
  long long scalar(const char* sql) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &h), SQL_SUCCESS);
    EXPECT_EQ(exec(h, sql), SQL_SUCCESS);
    dm_stmt* s = dm_record<dm_stmt>(h);
    // The state has to be an open cursor already, since the fetch below goes straight to the
    // driver.
    EXPECT_EQ(s->stmt_state, SS_CURSOR_OPEN) << "the examination found the result column";
    // The driver is given its own handle, driver_hstmt; the application's handle h means nothing
    // to it.
    EXPECT_EQ(drv::call<decltype(SQLFetch)>(dbc(), s, drv::ids::SQLFetch, s->driver_hstmt).rc, SQL_SUCCESS);
    SQLBIGINT value = -1;
    SQLLEN ind = 0;
    EXPECT_EQ(
        drv::call<decltype(SQLGetData)>(dbc(), s, drv::ids::SQLGetData, s->driver_hstmt, SQLUSMALLINT{1},
                                        SQLSMALLINT{SQL_C_SBIGINT}, static_cast<SQLPOINTER>(&value), SQLLEN{0}, &ind)
            .rc,
        SQL_SUCCESS);
    // Freeing the statement also closes its cursor, so no open read is left when the caller ends
    // the transaction.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, h), SQL_SUCCESS);
    return value;
  }
};

TEST_F(SqliteStmt, AllocatesStatementsWithTheDriversDescriptors) {
  SQLHSTMT a = SQL_NULL_HSTMT, b = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &a), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocStmt(hdbc_, &b), SQL_SUCCESS);
  for (SQLHSTMT h : {a, b}) {
    dm_stmt* s = dm_record<dm_stmt>(h);
    EXPECT_NE(s->driver_hstmt, nullptr);
    for (dm_desc* d : s->implicit_desc) {
      ASSERT_NE(d, nullptr);
      EXPECT_NE(d->driver_hdesc, nullptr) << "an ODBC 3 driver names its own descriptors";
    }
  }
  // New statements go to the head of the list: b was allocated after a, so it comes first.
  EXPECT_EQ(dbc()->stmt_list, dm_record<dm_stmt>(b));
  EXPECT_EQ(dbc()->dbc_state, DBC_HAS_STMT);
  // An implicit descriptor belongs to its statement, so the application may not free it; it goes
  // when the statement does.
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, dm_record<dm_stmt>(a)->implicit_desc[0]), SQL_ERROR);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, a), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeStmt(b, SQL_DROP), SQL_SUCCESS);
  // SQL_DROP releases the statement as SQLFreeHandle does, so after both calls the list is empty.
  EXPECT_EQ(dbc()->stmt_list, nullptr);
}

TEST_F(SqliteStmt, FreeStmtWithEachOption) {
  SQLHSTMT h = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &h), SQL_SUCCESS);
  ASSERT_EQ(exec(h, "SELECT 1"), SQL_SUCCESS);
  EXPECT_EQ(dm_record<dm_stmt>(h)->stmt_state, SS_CURSOR_OPEN);
  EXPECT_EQ(SQLFreeStmt(h, SQL_CLOSE), SQL_SUCCESS);
  // Closing the cursor does not take the statement back to its freshly allocated state; it stays
  // prepared.
  EXPECT_EQ(dm_record<dm_stmt>(h)->stmt_state, SS_PREPARED);
  EXPECT_EQ(dm_record<dm_stmt>(h)->cursor_phase, CP_NONE);
  EXPECT_EQ(exec(h, "SELECT 2"), SQL_SUCCESS) << "the closed statement executes again";
  EXPECT_EQ(SQLFreeStmt(h, SQL_UNBIND), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeStmt(h, SQL_RESET_PARAMS), SQL_SUCCESS);
  // The defined options run from 0 to 3, so 4 is the first value past them. The refusal leaves h
  // usable for the drop below.
  EXPECT_EQ(SQLFreeStmt(h, 4), SQL_ERROR);
  EXPECT_EQ(SQLFreeStmt(h, SQL_DROP), SQL_SUCCESS);
}

TEST_F(SqliteStmt, EndTranCommitsAndRollsBack) {
  // Turned off before the first statement, so that CREATE TABLE is part of a transaction too. It
  // is committed on its own, otherwise the later rollback could take the table with it.
  ASSERT_EQ(SQLSetConnectAttr(hdbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  SQLHSTMT h = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &h), SQL_SUCCESS);
  ASSERT_EQ(exec(h, "CREATE TABLE t (x INTEGER)"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_COMMIT), SQL_SUCCESS);
  ASSERT_EQ(exec(h, "INSERT INTO t VALUES (1)"), SQL_SUCCESS);
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_COMMIT), SQL_SUCCESS);
  ASSERT_EQ(exec(h, "INSERT INTO t VALUES (2)"), SQL_SUCCESS);
  // scalar uses a second statement on the same connection, which is why it sees the row not yet
  // committed.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM t"), 2) << "visible inside the transaction";
  ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM t"), 1) << "the rolled back row is gone";
  ASSERT_EQ(SQLTransact(henv_, SQL_NULL_HDBC, SQL_COMMIT), SQL_SUCCESS) << "every connection of the environment";
  // An environment handle in the connection's place is of the wrong type and is refused as
  // invalid.
  EXPECT_EQ(SQLTransact(henv_, henv_, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, h), SQL_SUCCESS);
}

}  // namespace
