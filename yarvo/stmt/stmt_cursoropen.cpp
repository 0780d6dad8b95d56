// The examination of an execution's result: whether the driver reports result
// columns decides between an open cursor and a statement without a result.
#include <sql.h>

#include <thread>

#include "dm_drvcall.h"
#include "dm_stmt_state.h"

namespace {

namespace drv = yarvo::drv;

// An asynchronous driver may answer the count with SQL_STILL_EXECUTING; the
// count is asked again rather than left pending on a call the application
// never made.
constexpr int kMaxPolls = 100000;

}  // namespace

extern "C" void _yarvodm_do_cursoropen(dm_stmt* stmt) {
  stmt->stmt_state = SS_EXECUTED_NO_RESULT;
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLNumResultCols);
  if (entry == nullptr) return;
  SQLSMALLINT count = 0;
  // The statement's last_rc keeps the code of the execution being examined.
  drv::Result r = drv::invoke<decltype(SQLNumResultCols)>(dbc, nullptr, entry, stmt->driver_hstmt, &count);
  for (int polls = 0; r.rc == SQL_STILL_EXECUTING && polls < kMaxPolls; ++polls) {
    std::this_thread::yield();
    r = drv::invoke<decltype(SQLNumResultCols)>(dbc, nullptr, entry, stmt->driver_hstmt, &count);
  }
  if (!r.succeeded()) return;
  if (count > 0) {
    stmt->stmt_state = SS_CURSOR_OPEN;
    stmt->cursor_phase = CP_OPEN;
  } else {
    stmt->cursor_phase = CP_NONE;
  }
}
