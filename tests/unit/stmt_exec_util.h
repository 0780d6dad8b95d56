// Helpers for the execution and fetch tests: statements on a fake driver run
// through the manager, and the driver's record of the calls it received.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>

#include "stmt_bind_util.h"

namespace stmt_exec {

using stmt_bind::Guarded;
using stmt_bind::narrow;
using stmt_bind::wide;

class ExecTest : public stmt_bind::StmtTest {
 protected:
  // The last call of func the driver received, or -1.
  static int last_call(stmt_bind::Stmt& s, const char* func) {
    int index = -1;
    for (int i = s.drv->find_call(func, 0); i >= 0; i = s.drv->find_call(func, i + 1)) index = i;
    return index;
  }
  // A text argument of the last call of func; "<none>" without one.
  static std::string last_str(stmt_bind::Stmt& s, const char* func, const char* arg) {
    const int i = last_call(s, func);
    const char* v = i >= 0 ? s.drv->call_str(i, arg) : nullptr;
    return v != nullptr ? v : "<none>";
  }
  static long long last_int(stmt_bind::Stmt& s, const char* func, const char* arg) {
    const int i = last_call(s, func);
    return i >= 0 ? s.drv->call_int(i, arg) : -999999;
  }
  // An open cursor on a scripted result, through SQLExecDirect.
  static void open_result(stmt_bind::Stmt& s, const char* sql, const char* table) {
    ASSERT_EQ(s.drv->set_result(sql, table), 1) << table;
    ASSERT_EQ(SQLExecDirect(s.hstmt, narrow(sql), SQL_NTS), SQL_SUCCESS) << ::testing::PrintToString(s.states());
  }
};

}  // namespace stmt_exec
