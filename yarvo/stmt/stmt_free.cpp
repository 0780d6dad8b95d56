// SQLFreeStmt and its worker (close, drop, unbind, reset parameters), and
// the statement destructor that the releases and the disconnects share.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_list.h"
#include "dm_scratch.h"
#include "dm_stmt_handles.h"
#include "dm_stmt_state.h"

namespace {

namespace drv = yarvo::drv;

drv::Result release_in_driver(dm_dbc* dbc, dm_stmt* stmt) {
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLFreeStmt, drv::ids::SQLFreeHandle);
  if (e.pick == dm_entry::odbc3)
    return drv::invoke<decltype(SQLFreeHandle)>(dbc, stmt, e.proc, SQL_HANDLE_STMT, stmt->driver_hstmt);
  return drv::call<decltype(SQLFreeStmt)>(dbc, stmt, drv::ids::SQLFreeStmt, stmt->driver_hstmt, SQLUSMALLINT{SQL_DROP});
}

}  // namespace

extern "C" int16_t SQLFreeStmt_Internal(dm_stmt* stmt, uint16_t option) {
  if (option > SQL_RESET_PARAMS) return yarvo::fail(stmt, en_S1092);
  if (yarvo::stmt::check(stmt, en_SQLFreeStmt) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Result r = option == SQL_DROP ? release_in_driver(dbc, stmt)
                                           : drv::call<decltype(SQLFreeStmt)>(dbc, stmt, drv::ids::SQLFreeStmt,
                                                                              stmt->driver_hstmt, SQLUSMALLINT{option});
  // A failure, SQL_STILL_EXECUTING included, leaves the statement as it was.
  if (!r.succeeded()) return r.rc;
  switch (option) {
    case SQL_CLOSE: yarvo::stmt::after(stmt, en_SQLFreeStmt, r.rc); break;
    case SQL_DROP:
      // The statement's own bindings go with its descriptors; an explicit
      // descriptor in force keeps its own.
      _yarvodm_FreeStmtParams(stmt);
      break;
    case SQL_UNBIND: _yarvodm_RemoveBind(stmt); break;
    case SQL_RESET_PARAMS: _yarvodm_FreeStmtParams(stmt); break;
  }
  return r.rc;
}

extern "C" int16_t _yarvodm_dropstmt(dm_stmt* stmt) {
  if (stmt == nullptr || stmt->handle_tag != DM_TAG_STMT || stmt->owner_dbc == nullptr) return SQL_INVALID_HANDLE;
  if (!yarvo::unlink(stmt->owner_dbc->stmt_list, stmt, &dm_stmt::next_in_dbc)) return SQL_INVALID_HANDLE;
  dm_empty_diag_locked(stmt);
  for (dm_desc*& desc : stmt->implicit_desc) {
    dm_free_desc_record(desc);
    desc = nullptr;
  }
  stmt->handle_tag = DM_TAG_RELEASED;
  delete stmt;
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT fOption) {
  using namespace yarvo::frame;
  auto trace = writer(trace_SQLFreeStmt, hstmt, fOption);
  auto worker = [&] { return SQLFreeStmt_Internal(dm_record<dm_stmt>(hstmt), fOption); };
  // Only SQL_DROP ends the statement.
  if (fOption == SQL_DROP) return run<kStatementRelease>(hstmt, trace, worker);
  return run<kStatement>(hstmt, trace, worker);
}
