// Helpers for the tests of prepare, cursor names, parameters, statement
// options and attributes: one statement on a fake driver and its diagnostics.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stmt_test_util.h"

namespace stmt_params_test {

inline std::vector<std::string> states(SQLHSTMT hstmt) { return stmt_test::stmt_states(hstmt); }

// The first SQLSTATE of a statement (the manager's come first), "" when it has none.
inline std::string first_state(SQLHSTMT hstmt) {
  const std::vector<std::string> all = states(hstmt);
  return all.empty() ? std::string() : all.front();
}

// One statement on a fake driver variant, for an application of the given
// ODBC version; the driver's record of calls is emptied once it is made.
class StmtTest : public stmt_test::StmtTest {
 protected:
  void open(const std::string& variant, SQLINTEGER odbc_version = SQL_OV_ODBC3) {
    connect(variant, odbc_version);
    hstmt = alloc();
    ASSERT_NE(hstmt, nullptr);
    drv->reset();
  }

  using stmt_test::StmtTest::rec;
  dm_stmt* rec() const { return rec(hstmt); }

  // The index of the only call of func since the last reset (a failure when
  // there is none or more than one).
  int only_call(const char* func) const {
    EXPECT_EQ(drv->count_calls(func), 1) << func << " in: " << drv->call_names();
    return drv->find_call(func, 0);
  }

  // Names of the driver's calls since the last reset, separated by blanks,
  // without the diagnostic calls that reading the statement's records makes.
  std::string driver_calls() const {
    std::string out;
    for (int i = 0; i < drv->call_count(); ++i) {
      const std::string name = drv->call_name(i);
      if (name.rfind("SQLGetDiag", 0) == 0 || name.rfind("SQLError", 0) == 0) continue;
      out += (out.empty() ? "" : " ") + name;
    }
    return out;
  }

  SQLHSTMT hstmt = SQL_NULL_HSTMT;
};

inline SQLPOINTER number(SQLULEN n) { return reinterpret_cast<SQLPOINTER>(n); }

}  // namespace stmt_params_test
