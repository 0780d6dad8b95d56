// SQLError: the ODBC 2 diagnostic call. It returns the manager's records
// newest first, removing each, then asks the driver for its own.
#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_frame.h"
#include "herr_internal.h"

using namespace yarvo::diag;

extern "C" SQLRETURN _yarvodm_sqlerror(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLPOINTER szSqlState,
                                       SQLINTEGER* pfNativeError, SQLPOINTER szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                                       SQLSMALLINT* pcbErrorMsg, int remove, char width) {
  dm_head* h = valid_handle(hstmt, DM_TAG_STMT);
  if (h == nullptr) h = valid_handle(hdbc, DM_TAG_DBC);
  if (h == nullptr) h = valid_handle(henv, DM_TAG_ENV);
  if (h == nullptr) return SQL_INVALID_HANDLE;
  dm_dbc* dbc = connection_of(h);
  // Nothing to read: an environment has no driver records, nor has a connection without a driver.
  if (h->diag_list == nullptr && h->handle_tag != DM_TAG_STMT && (dbc == nullptr || dbc->driver_rec == nullptr))
    return SQL_NO_DATA;
  if (szErrorMsg != nullptr && cbErrorMsgMax < 0) return SQL_ERROR;

  if (h->diag_list != nullptr) {
    const SQLRETURN rc =
        put_manager_record(h->diag_list, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg, width);
    if (remove) h->diag_list.reset(_yarvodm_popsqlerr(h->diag_list.release()));
    return rc;
  }

  // Driver records the manager holds come first, each given up as it is read.
  if (KeptDiags* k = kept(h)) {
    if (!k->records.empty()) {
      const SQLRETURN rc = put_kept_record(*k, k->records.front(), szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax,
                                           pcbErrorMsg, width);
      if (remove) k->records.pop_front();
      return rc;
    }
    if (k->complete) return SQL_NO_DATA;
  }

  // The driver's records; SQLError leaves last_rc alone.
  const bool is_stmt = h->handle_tag == DM_TAG_STMT;
  const RecordEntry entry = choose_record_call(dbc);
  switch (entry.kind) {
    case RecordCall::DiagRec:
      ++h->diag_cursor;
      return driver_diagrec(dbc, entry.proc, is_stmt ? SQL_HANDLE_STMT : SQL_HANDLE_DBC, driver_handle_of(h),
                            h->diag_cursor, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg, width);
    case RecordCall::Error:
      return driver_error(dbc, entry.proc, is_stmt ? nullptr : dbc->driver_hdbc,
                          is_stmt ? driver_handle_of(h) : nullptr, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax,
                          pcbErrorMsg, width);
    case RecordCall::None: break;
  }
  return SQL_NO_DATA;
}

extern "C" {

SQLRETURN SQL_API SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* szSqlState, SQLINTEGER* pfNativeError,
                           SQLCHAR* szErrorMsg, SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(
      nullptr,
      writer(trace_SQLError, henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg),
      [&] {
        return _yarvodm_sqlerror(henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg,
                                 1, 'A');
      });
}

SQLRETURN SQL_API SQLErrorA(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* szSqlState, SQLINTEGER* pfNativeError,
                            SQLCHAR* szErrorMsg, SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg) {
  // The narrow form is the plain one under its other name.
  return SQLError(henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg);
}

SQLRETURN SQL_API SQLErrorW(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR* szSqlState, SQLINTEGER* pfNativeError,
                            SQLWCHAR* szErrorMsg, SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(
      nullptr,
      writer(trace_SQLErrorW, henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg),
      [&] {
        return _yarvodm_sqlerror(henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg,
                                 1, 'W');
      });
}

}  // extern "C"
