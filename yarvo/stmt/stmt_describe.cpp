// SQLNumResultCols, SQLRowCount and SQLDescribeCol in all their forms: the
// shape of a result, with column names carried between widths.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_result.h"
#include "dm_scratch.h"
#include "dm_stmt_state.h"
#include "dm_stmt_width.h"
#include "dm_typecodes.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;

}  // namespace

extern "C" int16_t _yarvodm_NumResultCols(dm_stmt* stmt, int16_t* count) {
  if (st::check(stmt, en_SQLNumResultCols) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  SQLSMALLINT n = 0;
  const drv::Result r =
      drv::call<decltype(SQLNumResultCols)>(dbc, stmt, drv::ids::SQLNumResultCols, stmt->driver_hstmt, &n);
  if (r.missing) return r.rc;
  const int16_t rc = st::after(stmt, en_SQLNumResultCols, r.rc);
  if (!r.succeeded()) n = 0;
  if (count != nullptr) *count = n;
  return rc;
}

extern "C" int16_t SQLRowCount_Internal(dm_stmt* stmt, int64_t* count) {
  if (st::check(stmt, en_SQLRowCount) != SQL_SUCCESS) return SQL_ERROR;
  return drv::call<decltype(SQLRowCount)>(stmt->owner_dbc, stmt, drv::ids::SQLRowCount, stmt->driver_hstmt,
                                          reinterpret_cast<SQLLEN*>(count));
}

extern "C" int16_t SQLDescribeCol_Internal(dm_stmt* stmt, uint16_t column, void* name, int16_t capacity,
                                           int16_t* name_length, int16_t* type, uint64_t* size, int16_t* digits,
                                           int16_t* nullable, char width) {
  if (column == 0) return yarvo::fail(stmt, en_S1002);
  if (capacity < 0) return yarvo::fail(stmt, en_S1090);
  // Only the pending-call rule: another function's pending call owns the scratch slots.
  if (st::check(stmt, en_SQLDescribeCol) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  drv::TextReply out(width, wide, name, capacity, drv::Count::Chars, INT16_MAX);
  if (!out.ok()) return yarvo::fail(stmt, en_HY001);
  void* entry = drv::lookup(dbc, drv::ids::SQLDescribeCol);
  if (entry == nullptr) return yarvo::fail(stmt, en_IM001);
  auto* ulen = reinterpret_cast<SQLULEN*>(size);
  bool cut = false;
  const drv::Result r = drv::fetch_text(out, name_length, &cut, [&](void* buffer, int64_t told, SQLSMALLINT* said) {
    const auto n = static_cast<SQLSMALLINT>(told);
    return wide ? drv::invoke<decltype(SQLDescribeColW)>(dbc, stmt, entry, stmt->driver_hstmt, column,
                                                         static_cast<SQLWCHAR*>(buffer), n, said, type, ulen, digits,
                                                         nullable)
                : drv::invoke<decltype(SQLDescribeCol)>(dbc, stmt, entry, stmt->driver_hstmt, column,
                                                        static_cast<SQLCHAR*>(buffer), n, said, type, ulen, digits,
                                                        nullable);
  });
  int16_t rc = r.rc;
  if (r.succeeded()) {
    if (type != nullptr) *type = _yarvodm_map_sql_type(*type, drv::app_version(dbc));
    // A name cut to fit the caller's buffer is reported as the driver reports its own cuts.
    if (cut && rc == SQL_SUCCESS) {
      dm_push_diag(stmt, en_01004);
      rc = SQL_SUCCESS_WITH_INFO;
    }
  }
  st::release(stmt, st::after(stmt, en_SQLDescribeCol, r.rc));
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count) {
  return run<kStatement>(hstmt, writer(trace_SQLNumResultCols, hstmt, count),
                         [&] { return _yarvodm_NumResultCols(dm_record<dm_stmt>(hstmt), count); });
}

extern "C" SQLRETURN SQL_API SQLRowCount(SQLHSTMT hstmt, SQLLEN* count) {
  return run<kStatement>(hstmt, writer(trace_SQLRowCount, hstmt, count), [&] {
    return SQLRowCount_Internal(dm_record<dm_stmt>(hstmt), reinterpret_cast<int64_t*>(count));
  });
}

namespace {

// The body of the plain and W forms: the frame with the form's trace writer,
// the worker told the width of the form's text.
template <char Width, class Trace, class Text>
SQLRETURN describe_col_form(Trace trace, SQLHSTMT hstmt, SQLUSMALLINT column, Text* name, SQLSMALLINT capacity,
                            SQLSMALLINT* name_length, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                            SQLSMALLINT* nullable) {
  return run<kStatement>(
      hstmt, writer(trace, hstmt, column, name, capacity, name_length, type, size, digits, nullable), [&] {
        return SQLDescribeCol_Internal(dm_record<dm_stmt>(hstmt), column, name, capacity, name_length, type,
                                       reinterpret_cast<uint64_t*>(size), digits, nullable, Width);
      });
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity,
                                            SQLSMALLINT* name_length, SQLSMALLINT* type, SQLULEN* size,
                                            SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return describe_col_form<'A'>(trace_SQLDescribeCol, hstmt, column, name, capacity, name_length, type, size, digits,
                                nullable);
}

extern "C" SQLRETURN SQL_API SQLDescribeColA(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity,
                                             SQLSMALLINT* name_length, SQLSMALLINT* type, SQLULEN* size,
                                             SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return SQLDescribeCol(hstmt, column, name, capacity, name_length, type, size, digits, nullable);
}

extern "C" SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT hstmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT capacity,
                                             SQLSMALLINT* name_length, SQLSMALLINT* type, SQLULEN* size,
                                             SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return describe_col_form<'W'>(trace_SQLDescribeColW, hstmt, column, name, capacity, name_length, type, size, digits,
                                nullable);
}
