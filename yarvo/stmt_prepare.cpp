// SQLPrepare in its three forms: the statement text passed to the driver in
// its width, with the state checks and transitions of a prepare.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "dm_aforms.h"
#include "dm_frame.h"
#include "dm_funcid.h"
#include "dm_params.h"
#include "dm_width.h"
#include "stmt_prep_internal.h"
#include "trace/trace_writers.h"

namespace {

using namespace yarvo::stmtp;

constexpr int32_t kPrepareId = drv::ids::SQLPrepare.plain;

// The refusal of the state check, 0 when the call may go on. A repeated call
// of a pending prepare passes without a look at the state.
int state_refusal(const dm_stmt* stmt) noexcept {
  if (stmt->pending_call != 0) return stmt->pending_call == kPrepareId ? 0 : en_S1010;
  if (stmt->stmt_state == kFetched || stmt->stmt_state == kExtFetched) return en_24000;
  if (in_data_at_exec(stmt->stmt_state)) return en_S1010;
  return 0;
}

rc_t transition(dm_stmt* stmt, rc_t rc) noexcept {
  if (rc == SQL_STILL_EXECUTING) {
    stmt->pending_call = kPrepareId;
    return rc;
  }
  if (stmt->pending_call == kPrepareId) {
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_ERROR) return rc;
    stmt->pending_call = 0;
  }
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    stmt->stmt_state = kPrepared;
    stmt->is_prepared = 1;
  } else if (rc == SQL_ERROR && stmt->stmt_state >= kPrepared && stmt->stmt_state <= kExecutedNoResult) {
    stmt->stmt_state = kAllocated;
    stmt->is_prepared = 0;
  }
  return rc;
}

}  // namespace

extern "C" int16_t SQLPrepare_Internal(dm_stmt* stmt, const void* text, int32_t length, char width) {
  if (const int code = state_refusal(stmt)) return fail(stmt, code);
  if (text == nullptr) return fail(stmt, en_S1009);
  if (length < 0 && length != SQL_NTS) return fail(stmt, en_S1090);

  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  const drv::InText sql(width, wide, text, length);
  if (!sql.ok()) return fail(stmt, en_HY001);
  const drv::Result r =
      wide ? drv::call<decltype(SQLPrepareW)>(dbc, stmt, drv::ids::SQLPrepare, stmt->driver_hstmt, sql.wide(),
                                              sql.length())
           : drv::call<decltype(SQLPrepare)>(dbc, stmt, drv::ids::SQLPrepare, stmt->driver_hstmt, sql.narrow(),
                                             sql.length());
  if (r.missing) return r.rc;
  return transition(stmt, r.rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  return run<kStatement>(hstmt, writer(trace_SQLPrepare, hstmt, szSqlStr, cbSqlStr), [&] {
    return SQLPrepare_Internal(dm_record<dm_stmt>(hstmt), szSqlStr, cbSqlStr, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLPrepareA(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  return SQLPrepare(hstmt, szSqlStr, cbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cchSqlStr) {
  return run<kStatement>(hstmt, writer(trace_SQLPrepareW, hstmt, szSqlStr, cchSqlStr), [&] {
    return SQLPrepare_Internal(dm_record<dm_stmt>(hstmt), szSqlStr, cchSqlStr, 'W');
  });
}
