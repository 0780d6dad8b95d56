// SQLMoreResults and SQLCloseCursor: the next result of a statement, and
// closing its cursor (through SQLFreeStmt on a driver without SQLCloseCursor).
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;

}  // namespace

extern "C" int16_t SQLMoreResults_Internal(dm_stmt* stmt) {
  if (st::check(stmt, en_SQLMoreResults) != SQL_SUCCESS) return SQL_ERROR;
  _yarvodm_ForgetGetData(stmt);
  const drv::Result r =
      drv::call<decltype(SQLMoreResults)>(stmt->owner_dbc, stmt, drv::ids::SQLMoreResults, stmt->driver_hstmt);
  if (r.missing) return r.rc;
  return st::after(stmt, en_SQLMoreResults, r.rc);
}

extern "C" int16_t SQLCloseCursor_Internal(dm_stmt* stmt) {
  if (st::check(stmt, en_SQLCloseCursor) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc3_entry, drv::ids::SQLFreeStmt, drv::ids::SQLCloseCursor);
  drv::Result r;
  if (e.pick == dm_entry::odbc3)
    r = drv::invoke<decltype(SQLCloseCursor)>(dbc, stmt, e.proc, stmt->driver_hstmt);
  else if (e.pick == dm_entry::odbc2)
    r = drv::invoke<decltype(SQLFreeStmt)>(dbc, stmt, e.proc, stmt->driver_hstmt, SQLUSMALLINT{SQL_CLOSE});
  else
    return drv::missing(stmt);
  _yarvodm_ForgetGetData(stmt);
  return st::after(stmt, en_SQLCloseCursor, r.rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt) {
  return run<kStatement>(hstmt, writer(trace_SQLMoreResults, hstmt),
                         [&] { return SQLMoreResults_Internal(dm_record<dm_stmt>(hstmt)); });
}

extern "C" SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT hstmt) {
  return run<kStatement>(hstmt, writer(trace_SQLCloseCursor, hstmt),
                         [&] { return SQLCloseCursor_Internal(dm_record<dm_stmt>(hstmt)); });
}
