// SQLSetCursorName and SQLGetCursorName in their three forms: the name passed
// to the driver and read back in the caller's width.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <climits>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_params.h"
#include "dm_stmt_width.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

bool bad_length(int32_t length) noexcept { return length < 0 && length != SQL_NTS; }

}  // namespace

extern "C" int16_t SQLSetCursorName_Internal(dm_stmt* stmt, const void* name, int16_t length, char width) {
  if (name == nullptr) return fail(stmt, en_S1009);
  if (bad_length(length)) return fail(stmt, en_S1090);
  if (st::check(stmt, en_SQLSetCursorName) != SQL_SUCCESS) return SQL_ERROR;
  return st::text_call<decltype(SQLSetCursorName), decltype(SQLSetCursorNameW)>(
      stmt, en_SQLSetCursorName, drv::ids::SQLSetCursorName, width, name, static_cast<SQLSMALLINT>(length));
}

extern "C" int16_t SQLGetCursorName_Internal(dm_stmt* stmt, void* buffer, int16_t capacity, int16_t* length_out,
                                             char width) {
  if (capacity < 0) return fail(stmt, en_S1090);
  if (st::check(stmt, en_SQLGetCursorName) != SQL_SUCCESS) return SQL_ERROR;

  dm_dbc* dbc = stmt->owner_dbc;
  // The capacity counts characters in both widths; on a mismatch the driver
  // writes into a buffer of its own width, and the name is copied back cut
  // to the caller's characters.
  const bool wide = drv::unicode(dbc);
  drv::TextReply name(width, wide, buffer, capacity, drv::Count::Chars, SHRT_MAX);
  if (!name.ok()) return fail(stmt, en_HY001);
  bool cut = false;
  const drv::Result r = drv::fetch_text(name, length_out, &cut, [&](void* text, int64_t told, SQLSMALLINT* said) {
    const auto n = static_cast<SQLSMALLINT>(told);
    return wide ? drv::call<decltype(SQLGetCursorNameW)>(dbc, stmt, drv::ids::SQLGetCursorName, stmt->driver_hstmt,
                                                         static_cast<SQLWCHAR*>(text), n, said)
                : drv::call<decltype(SQLGetCursorName)>(dbc, stmt, drv::ids::SQLGetCursorName, stmt->driver_hstmt,
                                                        static_cast<SQLCHAR*>(text), n, said);
  });
  rc_t rc = r.rc;
  if (cut && rc == SQL_SUCCESS) {
    dm_push_diag(stmt, en_01004);
    rc = SQL_SUCCESS_WITH_INFO;
  }
  return st::release(stmt, rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT hstmt, SQLCHAR* szCursor, SQLSMALLINT cbCursor) {
  return st::text_entry<SQLSetCursorName_Internal, 'A'>(trace_SQLSetCursorName, hstmt, szCursor, cbCursor);
}

extern "C" SQLRETURN SQL_API SQLSetCursorNameA(SQLHSTMT hstmt, SQLCHAR* szCursor, SQLSMALLINT cbCursor) {
  return SQLSetCursorName(hstmt, szCursor, cbCursor);
}

extern "C" SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT hstmt, SQLWCHAR* szCursor, SQLSMALLINT cchCursor) {
  return st::text_entry<SQLSetCursorName_Internal, 'W'>(trace_SQLSetCursorNameW, hstmt, szCursor, cchCursor);
}

extern "C" SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT hstmt, SQLCHAR* szCursor, SQLSMALLINT cbCursorMax,
                                              SQLSMALLINT* pcbCursor) {
  return run<kStatement>(hstmt, writer(trace_SQLGetCursorName, hstmt, szCursor, cbCursorMax, pcbCursor), [&] {
    return SQLGetCursorName_Internal(dm_record<dm_stmt>(hstmt), szCursor, cbCursorMax, pcbCursor, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLGetCursorNameA(SQLHSTMT hstmt, SQLCHAR* szCursor, SQLSMALLINT cbCursorMax,
                                               SQLSMALLINT* pcbCursor) {
  return SQLGetCursorName(hstmt, szCursor, cbCursorMax, pcbCursor);
}

extern "C" SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT hstmt, SQLWCHAR* szCursor, SQLSMALLINT cchCursorMax,
                                               SQLSMALLINT* pcchCursor) {
  return run<kStatement>(hstmt, writer(trace_SQLGetCursorNameW, hstmt, szCursor, cchCursorMax, pcchCursor), [&] {
    return SQLGetCursorName_Internal(dm_record<dm_stmt>(hstmt), szCursor, cchCursorMax, pcchCursor, 'W');
  });
}
