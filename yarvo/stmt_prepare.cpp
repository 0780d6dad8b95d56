// SQLPrepare in its three forms: the statement text passed to the driver in
// its width, with the state checks and transitions of a prepare.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "dm_aforms.h"
#include "dm_frame.h"
#include "dm_params.h"
#include "dm_scratch.h"
#include "dm_width.h"
#include "stmt_prep_internal.h"
#include "trace/trace_writers.h"

namespace {

using namespace yarvo::stmtp;

// The driver's prepare with the text in its width. A converted text lives in
// scratch slot 0 until the call is over, so that an asynchronous prepare's
// repeated calls still find it.
drv::Result prepare_in_driver(dm_stmt* stmt, const void* text, int32_t length, char width) {
  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  const void* sql = text;
  if (drv::width_mismatch(width, wide)) {
    sql = wide ? static_cast<const void*>(_yarvodm_conv_var_A2W(stmt, 0, static_cast<const char*>(text), length))
               : static_cast<const void*>(_yarvodm_conv_var_W2A(stmt, 0, static_cast<const wchar_t*>(text), length));
    length = SQL_NTS;
    if (sql == nullptr) {
      dm_push_diag(stmt, en_HY001);
      return drv::Result{SQL_ERROR, true};
    }
  }
  if (wide)
    return drv::call<decltype(SQLPrepareW)>(dbc, stmt, drv::ids::SQLPrepare, stmt->driver_hstmt,
                                            static_cast<SQLWCHAR*>(const_cast<void*>(sql)), length);
  return drv::call<decltype(SQLPrepare)>(dbc, stmt, drv::ids::SQLPrepare, stmt->driver_hstmt,
                                         static_cast<SQLCHAR*>(const_cast<void*>(sql)), length);
}

}  // namespace

extern "C" int16_t SQLPrepare_Internal(dm_stmt* stmt, const void* text, int32_t length, char width) {
  if (st::check(stmt, en_SQLPrepare) != SQL_SUCCESS) return SQL_ERROR;
  if (text == nullptr) return fail(stmt, en_S1009);
  if (length < 0 && length != SQL_NTS) return fail(stmt, en_S1090);
  const drv::Result r = prepare_in_driver(stmt, text, length, width);
  if (r.rc != SQL_STILL_EXECUTING) _yarvodm_FreeStmtVars(stmt);
  if (r.missing) return r.rc;
  return st::after(stmt, en_SQLPrepare, r.rc);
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
