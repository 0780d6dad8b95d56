// Helpers for the binding, description and catalog tests: a statement on a
// connection to a fake driver, its diagnostics, the driver's own statement
// handle, and buffers with guard bytes around them.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_handles.h"
#include "guarded_buffer.h"

namespace stmt_bind {

// A connected statement on the data source "fake", whose driver is the
// variant's library; released at scope end.
class Stmt {
 public:
  Stmt(const std::string& variant, SQLINTEGER app_version) : drv(connect_test::control(variant)), conn(app_version) {
    const SQLRETURN rc = conn.connect("fake");
    EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << variant << " connect: " << rc;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, conn.hdbc(), &hstmt), SQL_SUCCESS) << variant;
    drv->reset();
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() {
    if (hstmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
  }

  dm_stmt* rec() const { return dm_record<dm_stmt>(hstmt); }

  // SQLSTATEs of the statement's records, the manager's first.
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const connect_test::Diag& d : connect_test::diags(SQL_HANDLE_STMT, hstmt)) out.push_back(d.state);
    return out;
  }
  std::string first_state() const {
    const auto s = states();
    return s.empty() ? std::string() : s.front();
  }

  // The driver's own statement handle, through SQLGetInfo(SQL_DRIVER_HSTMT).
  SQLHSTMT driver_hstmt() const {
    SQLHSTMT h = hstmt;
    EXPECT_EQ(SQLGetInfo(conn.hdbc(), SQL_DRIVER_HSTMT, &h, sizeof h, nullptr), SQL_SUCCESS);
    return h;
  }

  // A catalog call that opens a cursor on the scripted result, without an execution.
  void open_cursor(const char* table) {
    ASSERT_EQ(drv->set_result("SQLTables", table), 1) << table;
    ASSERT_EQ(SQLTables(hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  }

  std::unique_ptr<fakedrv::Control> drv;
  connect_test::Conn conn;
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
};

// A ConfigTest whose data source "fake" is set up by Stmt.
class StmtTest : public connect_test::ConfigTest {
 protected:
  std::unique_ptr<Stmt> open(const std::string& variant, SQLINTEGER app_version = SQL_OV_ODBC3) {
    data_source("fake", variant);
    return std::make_unique<Stmt>(variant, app_version);
  }
};

using yarvo_test::Guarded;

// A test-local fetch in the manager's fetch frame (the fetch functions are
// built elsewhere): the driver's SQLFetch, then the frame widens the bound
// columns before the call returns.
inline SQLRETURN frame_fetch(SQLHSTMT h) {
  using namespace yarvo::frame;
  return run<kFetch>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    return yarvo::drv::call<decltype(SQLFetch)>(s->owner_dbc, s, yarvo::drv::ids::SQLFetch, s->driver_hstmt);
  });
}

inline SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
inline SQLWCHAR* wide(const wchar_t* s) { return const_cast<SQLWCHAR*>(s); }

}  // namespace stmt_bind
