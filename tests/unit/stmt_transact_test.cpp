// SQLTransact and SQLEndTran on the fake drivers: the handles they accept,
// the driver entry they choose, the refusals, and the statements moved by the
// cursor behaviour of the operation that ended the transaction.
#include "dm_transact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stmt_test_util.h"

namespace {

namespace fn = stmt_test::fn;
using stmt_test::dbc_states;
using V = std::vector<std::string>;

// The statement after a transaction ended with cursor behaviour b, as the
// sequence rules give it: {state, prepared, phase}.
struct Fields {
  int32_t state, prepared, phase;
  bool operator==(const Fields&) const = default;
};

Fields expected(Fields before, int16_t b) {
  const int32_t s = before.state;
  if (s == SS_ALLOCATED || s >= SS_NEED_DATA) return before;
  if (s == SS_PREPARED) return b == SQL_CB_DELETE ? Fields{SS_ALLOCATED, 0, before.phase} : before;
  if (!before.prepared) return b == SQL_CB_PRESERVE ? before : Fields{SS_ALLOCATED, 0, CP_NONE};
  if (b == SQL_CB_DELETE) return Fields{SS_ALLOCATED, 0, CP_NONE};
  if (b == SQL_CB_CLOSE) return Fields{SS_PREPARED, 1, CP_NONE};
  return before;
}

// The table itself, over every state, prepared flag and behaviour.
TEST(FixUpTable, MovesEveryStateAsTheRulesSay) {
  for (int32_t state = 0; state < SS_COUNT; ++state) {
    for (int32_t prepared : {0, 1}) {
      for (int16_t b : {SQL_CB_DELETE, SQL_CB_CLOSE, SQL_CB_PRESERVE}) {
        SCOPED_TRACE(::testing::Message() << "state " << state << " prepared " << prepared << " behaviour " << b);
        dm_stmt s;
        s.stmt_state = static_cast<StmtState>(state);
        s.is_prepared = prepared;
        s.cursor_phase = CP_FETCHED;
        yarvo::txn::fix_up(&s, b);
        EXPECT_EQ((Fields{s.stmt_state, s.is_prepared, s.cursor_phase}),
                  expected(Fields{state, prepared, CP_FETCHED}, b));
        EXPECT_EQ(s.pending_call, 0);
        EXPECT_EQ(s.need_data_origin, 0);
      }
    }
  }
  EXPECT_EQ(yarvo::txn::fixup_rows().size(), 8u);
}

class Transact : public stmt_test::StmtTest {
 protected:
  // Connects with the driver's cursor behaviours for commit and rollback.
  void connect_with(int16_t commit, int16_t rollback, SQLINTEGER app = SQL_OV_ODBC3, const char* variant = "fakedrv3") {
    connect(variant, app, "", [=](fakedrv::Control& d) {
      d.set_info_int(SQL_CURSOR_COMMIT_BEHAVIOR, static_cast<unsigned>(commit), 2);
      d.set_info_int(SQL_CURSOR_ROLLBACK_BEHAVIOR, static_cast<unsigned>(rollback), 2);
      d.set_result("SELECT", "a:INTEGER;1;2;3");
    });
    ASSERT_EQ(dbc()->cb_commit, commit);
    ASSERT_EQ(dbc()->cb_rollback, rollback);
  }
  SQLRETURN end(SQLSMALLINT op) { return SQLEndTran(SQL_HANDLE_DBC, hdbc(), op); }
  // A statement prepared, executed and fetched once.
  SQLHSTMT fetched() {
    const SQLHSTMT h = alloc();
    EXPECT_EQ(fn::prepare(h, "SELECT"), SQL_SUCCESS);
    EXPECT_EQ(fn::execute(h), SQL_SUCCESS);
    EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
    return h;
  }
};

// A commit applies the commit behaviour, a rollback the rollback behaviour.
TEST_F(Transact, CommitKeepsWhatTheDriverPreservesOnCommit) {
  connect_with(SQL_CB_PRESERVE, SQL_CB_DELETE);
  const SQLHSTMT h = fetched();
  ASSERT_EQ(end(SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_FETCHED);
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS) << "the driver kept its cursor, so the manager keeps it";
  ASSERT_EQ(end(SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(rec(h)->is_prepared, 0);
  EXPECT_EQ(fn::execute(h), SQL_ERROR) << "a deleted statement must be prepared again";
}

TEST_F(Transact, RollbackKeepsWhatTheDriverPreservesOnRollback) {
  connect_with(SQL_CB_DELETE, SQL_CB_PRESERVE);
  const SQLHSTMT h = fetched();
  ASSERT_EQ(end(SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_FETCHED);
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
  ASSERT_EQ(end(SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
}

TEST_F(Transact, CloseReturnsPreparedStatementsToPrepared) {
  connect_with(SQL_CB_CLOSE, SQL_CB_PRESERVE);
  const SQLHSTMT h = fetched();
  const SQLHSTMT p = alloc();
  ASSERT_EQ(fn::prepare(p, "SELECT"), SQL_SUCCESS);
  ASSERT_EQ(end(SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_PREPARED);
  EXPECT_EQ(rec(h)->cursor_phase, CP_NONE);
  EXPECT_EQ(rec(p)->stmt_state, SS_PREPARED);
  EXPECT_EQ(fn::execute(h), SQL_SUCCESS) << "executed again without a new prepare";
  EXPECT_EQ(dbc()->dbc_state, DBC_HAS_STMT);
}

// The entry chosen for the driver: SQLEndTran for ODBC 3 callers of ODBC 3
// drivers, SQLTransact for ODBC 2 applications and ODBC 2 drivers.
struct Entry {
  const char* variant;
  SQLINTEGER app;
  const char* call;
};

TEST_F(Transact, DriverEntryByVersion) {
  const Entry cases[] = {
      {"fakedrv3", SQL_OV_ODBC3, "SQLEndTran"},
      {"fakedrv3", SQL_OV_ODBC2, "SQLTransact"},
      {"fakedrv2", SQL_OV_ODBC3, "SQLTransact"},
  };
  for (const Entry& e : cases) {
    SCOPED_TRACE(std::string(e.variant) + " " + std::to_string(e.app));
    settle();
    conn.reset();
    connect(e.variant, e.app);
    alloc();
    drv->reset();
    ASSERT_EQ(SQLTransact(SQL_NULL_HENV, hdbc(), SQL_COMMIT), SQL_SUCCESS) << drv->call_names();
    ASSERT_EQ(drv->call_count(), 1) << drv->call_names();
    EXPECT_STREQ(drv->call_name(0), e.call);
    EXPECT_EQ(drv->call_int(0, "CompletionType"), SQL_COMMIT);
    EXPECT_EQ(drv->call_int(0, std::string(e.call) == "SQLEndTran" ? "Handle" : "ConnectionHandle"),
              reinterpret_cast<long long>(dbc()->driver_hdbc));
  }
}

TEST_F(Transact, HandlesThatAreNotConnectionsOrEnvironments) {
  connect_with(SQL_CB_CLOSE, SQL_CB_PRESERVE);
  const SQLHSTMT h = alloc();
  drv->reset();
  // A connection handle that is given but not valid never means every connection.
  EXPECT_EQ(SQLTransact(conn->henv, h, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLTransact(conn->henv, conn->henv, SQL_ROLLBACK), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLTransact(SQL_NULL_HENV, SQL_NULL_HDBC, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLTransact(hdbc(), SQL_NULL_HDBC, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_STMT, h, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, conn->henv, SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, hdbc(), SQL_COMMIT), SQL_INVALID_HANDLE);
  EXPECT_EQ(drv->count_calls("SQLEndTran") + drv->count_calls("SQLTransact"), 0) << drv->call_names();
  // The connection alone when it is valid, whatever the environment argument.
  EXPECT_EQ(SQLTransact(SQL_NULL_HENV, hdbc(), SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLEndTran"), 1);
}

TEST_F(Transact, Refusals) {
  connect_with(SQL_CB_CLOSE, SQL_CB_PRESERVE);
  EXPECT_EQ(SQLTransact(SQL_NULL_HENV, hdbc(), 2), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"S1012"});
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, conn->henv, 7), SQL_ERROR);
  EXPECT_EQ(stmt_test::states(SQL_HANDLE_ENV, conn->henv), V{"S1012"});

  // No statement since the connect: nothing for the driver to end.
  drv->reset();
  EXPECT_EQ(end(SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLEndTran"), 0) << drv->call_names();

  // A statement in data at execution, or with a call pending, refuses it.
  const SQLHSTMT h = alloc();
  drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_NEED_DATA);
  drv->reset();
  EXPECT_EQ(end(SQL_ROLLBACK), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"S1010"});
  ASSERT_EQ(SQLCancel(h), SQL_SUCCESS);
  drv->script_still_executing("SQLExecDirect", 1);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_STILL_EXECUTING);
  EXPECT_EQ(end(SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(drv->count_calls("SQLEndTran"), 0) << drv->call_names();
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  EXPECT_EQ(end(SQL_COMMIT), SQL_SUCCESS);

  // A driver failure moves no statement.
  drv->script_rc_once("SQLEndTran", SQL_ERROR);
  const int32_t before = rec(h)->stmt_state;
  EXPECT_EQ(end(SQL_ROLLBACK), SQL_ERROR);
  EXPECT_EQ(rec(h)->stmt_state, before);
}

TEST_F(Transact, EnvironmentEndsEveryConnectionAndReportsTheUnconnected) {
  connect_with(SQL_CB_DELETE, SQL_CB_DELETE);
  const SQLHSTMT h = fetched();
  const SQLHDBC idle = conn->add();
  drv->reset();
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, conn->henv, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(drv->count_calls("SQLEndTran"), 1) << "the connected one was committed";
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(dbc_states(idle), V{"08003"});
  EXPECT_EQ(SQLTransact(conn->henv, SQL_NULL_HDBC, SQL_ROLLBACK), SQL_ERROR);
  ASSERT_EQ(conn->free(1), SQL_SUCCESS);
  EXPECT_EQ(SQLTransact(conn->henv, SQL_NULL_HDBC, SQL_ROLLBACK), SQL_SUCCESS);
}

}  // namespace
