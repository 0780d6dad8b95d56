// What a fetch needs beforehand when columns are bound as wide text to a
// narrow driver: buffers that hold the rowset, and a row count the driver
// writes, so that only the rows it filled are widened afterwards.
#include <sql.h>
#include <sqlext.h>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_exec.h"

namespace {

namespace drv = yarvo::drv;

// An ODBC 3 driver whose application set neither a rows-fetched place nor a
// row status array is given the manager's place, once.
void give_rows_place(dm_stmt* stmt, dm_exec_state& ex) {
  if (ex.own_rows_given || drv::driver_version(stmt->owner_dbc) < 3) return;
  if (stmt->fetched_count_ptr != nullptr || stmt->row_status_array.get() != nullptr) return;
  const drv::Result r = drv::call<decltype(SQLSetStmtAttr), drv::Missing::Quiet>(
      stmt->owner_dbc, nullptr, drv::ids::SQLSetStmtAttr, stmt->driver_hstmt, SQL_ATTR_ROWS_FETCHED_PTR,
      static_cast<SQLPOINTER>(&ex.rows_fetched), 0);
  ex.own_rows_given = r.succeeded();
}

}  // namespace

extern "C" int16_t _yarvodm_BeforeFetch(dm_stmt* stmt) {
  if (stmt->exec != nullptr) stmt->exec->ext_places = stmt->exec->one_row = false;
  if (!_yarvodm_may_widen(stmt) || drv::unicode(stmt->owner_dbc)) return SQL_SUCCESS;
  // An asynchronous fetch still running keeps the bindings it began with.
  if (stmt->pending_call != 0) return SQL_SUCCESS;
  dm_exec_state* ex = _yarvodm_ExecState(stmt);
  if (ex == nullptr) return yarvo::fail(stmt, en_HY001);
  give_rows_place(stmt, *ex);
  return _yarvodm_FitWideBinds(stmt);
}

extern "C" void _yarvodm_FetchPlaces(dm_stmt* stmt, SQLULEN* rows, SQLUSMALLINT* status) {
  if (dm_exec_state* ex = stmt->exec.get()) {
    ex->ext_places = true;
    ex->ext_rows = rows;
    ex->ext_status = status;
  }
}
