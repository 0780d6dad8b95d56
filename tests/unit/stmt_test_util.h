// Helpers for the statement tests: a connection to a fake driver's data
// source, statements allocated on it, their diagnostics, and test-local
// statement functions built from the frame, the state helpers and the
// driver-call helper the way the manager's own statement functions are.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"

namespace stmt_test {

using connect_test::narrow;

// Every SQLSTATE of a handle (manager's and driver's) through SQLGetDiagRec.
inline std::vector<std::string> states(SQLSMALLINT type, SQLHANDLE h) {
  std::vector<std::string> out;
  for (const connect_test::Diag& d : connect_test::diags(type, h)) out.push_back(d.state);
  return out;
}
inline std::vector<std::string> stmt_states(SQLHSTMT h) { return states(SQL_HANDLE_STMT, h); }
inline std::vector<std::string> dbc_states(SQLHDBC h) { return states(SQL_HANDLE_DBC, h); }

// A ConfigTest with one data source "fake" of a fake driver variant, and a
// connected connection of an application of the given ODBC version.
class StmtTest : public connect_test::ConfigTest {
 protected:
  // script, when given, scripts the driver before the connect and again
  // after the driver's record of the connect is reset.
  void connect(const std::string& variant, SQLINTEGER app_version = SQL_OV_ODBC3, const std::string& extra = "",
               const std::function<void(fakedrv::Control&)>& script = {}) {
    data_source("fake", variant, extra);
    drv = connect_test::control(variant);
    if (script) script(*drv);
    conn = std::make_unique<connect_test::Conn>(app_version);
    ASSERT_TRUE(SQL_SUCCEEDED(conn->connect("fake"))) << drv->call_names();
    drv->reset();
    if (script) script(*drv);
  }
  void TearDown() override {
    settle();
    conn.reset();  // disconnects, dropping the statements
    drv.reset();
    ConfigTest::TearDown();
  }
  SQLHDBC hdbc() const { return conn->hdbc(); }
  dm_dbc* dbc() const { return conn->rec(); }
  // A statement through SQLAllocHandle (ODBC 3 application) or SQLAllocStmt.
  SQLHSTMT alloc() {
    SQLHSTMT h = SQL_NULL_HSTMT;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &h), SQL_SUCCESS) << ::testing::PrintToString(dbc_states(hdbc()));
    return h;
  }
  static dm_stmt* rec(SQLHSTMT h) { return dm_record<dm_stmt>(h); }
  // Ends what a test left running, so that the connection can be
  // disconnected: a pending call completes as its repeated call failing
  // would, a data-at-execution sequence is cancelled.
  void settle() {
    if (!conn) return;
    if (drv) drv->reset();
    for (dm_stmt* s = dbc()->stmt_list; s != nullptr; s = s->next_in_dbc) {
      if (s->pending_call != 0) yarvo::stmt::after(s, static_cast<dm_funcid>(s->pending_call), SQL_ERROR);
      if (s->stmt_state >= SS_NEED_DATA) {
        EXPECT_EQ(SQLCancel(static_cast<dm_head*>(s)), SQL_SUCCESS);
      }
    }
  }

  std::unique_ptr<fakedrv::Control> drv;
  std::unique_ptr<connect_test::Conn> conn;
};

// Test-local statement functions: what the manager's own workers do around
// the driver call (frame, state check, driver call, transition), for the
// functions whose manager entry points are built elsewhere.
namespace fn {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using namespace yarvo::frame;

// A statement function without text: the frame, the row's check, the
// driver's entry of Sig called with the driver's statement and args, then
// the row's transitions.
template <class Sig, class... Args>
SQLRETURN call(SQLHSTMT h, dm_funcid id, drv::FuncIds ids, Args... args) {
  return run<kStatement>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    if (st::check(s, id) != SQL_SUCCESS) return SQL_ERROR;
    const drv::Result r = drv::call<Sig>(s->owner_dbc, s, ids, s->driver_hstmt, args...);
    return st::after(s, id, r.rc);
  });
}

// A narrow-text statement function (the fake drivers used here are narrow).
template <class Sig>
SQLRETURN text_call(SQLHSTMT h, dm_funcid id, drv::FuncIds ids, const char* text) {
  return call<Sig>(h, id, ids, narrow(text), SQLINTEGER{SQL_NTS});
}

inline SQLRETURN exec_direct(SQLHSTMT h, const char* sql) {
  return text_call<decltype(SQLExecDirect)>(h, en_SQLExecDirect, drv::ids::SQLExecDirect, sql);
}
inline SQLRETURN prepare(SQLHSTMT h, const char* sql) {
  return text_call<decltype(SQLPrepare)>(h, en_SQLPrepare, drv::ids::SQLPrepare, sql);
}
inline SQLRETURN execute(SQLHSTMT h) { return call<decltype(SQLExecute)>(h, en_SQLExecute, drv::ids::SQLExecute); }
inline SQLRETURN fetch(SQLHSTMT h) { return call<decltype(SQLFetch)>(h, en_SQLFetch, drv::ids::SQLFetch); }
inline SQLRETURN extended_fetch(SQLHSTMT h) {
  SQLULEN rows = 0;
  SQLUSMALLINT status[1] = {};
  return call<decltype(SQLExtendedFetch)>(h, en_SQLExtendedFetch, drv::ids::SQLExtendedFetch,
                                          SQLUSMALLINT{SQL_FETCH_NEXT}, SQLLEN{0}, &rows, status);
}
inline SQLRETURN param_data(SQLHSTMT h) {
  SQLPOINTER token = nullptr;
  return call<decltype(SQLParamData)>(h, en_SQLParamData, drv::ids::SQLParamData, &token);
}
inline SQLRETURN put_data(SQLHSTMT h) {
  static char data[] = "abc";
  return call<decltype(SQLPutData)>(h, en_SQLPutData, drv::ids::SQLPutData, static_cast<SQLPOINTER>(data), SQLLEN{3});
}
inline SQLRETURN num_result_cols(SQLHSTMT h) {
  SQLSMALLINT n = 0;
  return call<decltype(SQLNumResultCols)>(h, en_SQLNumResultCols, drv::ids::SQLNumResultCols, &n);
}
inline SQLRETURN more_results(SQLHSTMT h) {
  return call<decltype(SQLMoreResults)>(h, en_SQLMoreResults, drv::ids::SQLMoreResults);
}

}  // namespace fn

}  // namespace stmt_test
