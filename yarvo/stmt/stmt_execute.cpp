// SQLExecute, SQLExecDirect in its three forms, SQLNumParams and
// SQLDescribeParam: statements run with their parameters in the driver's width.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"
#include "dm_typecodes.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using yarvo::rc_t;

using yarvo::succeeded;

// The driver's execution with the parameters converted around it. A repeated
// call of a pending execution converts nothing again: the driver may still be
// reading the copies.
template <class Call>
rc_t run_execution(dm_stmt* stmt, int32_t id, Call&& call) {
  // A different id means a fresh execution. If its conversion fails, the driver is not called and
  // a value held for SQLGetData stays as it was.
  if (stmt->pending_call != id) {
    const rc_t conv = _SQLExecute_ConvParams(stmt, 0);
    if (conv != SQL_SUCCESS) return conv;
  }
  // Pieces of a column still held for SQLGetData belong to the previous result, so they are
  // dropped before the driver starts a new one.
  _yarvodm_ForgetGetData(stmt);
  const rc_t rc = call();
  // The second conversion pass runs only for a result that succeeded() accepts; with any other
  // code the driver's result is returned and that pass is skipped.
  if (succeeded(rc)) _SQLExecute_ConvParams(stmt, 1);
  return rc;
}

}  // namespace

extern "C" int16_t SQLExecute_Internal(dm_stmt* stmt) {
  if (st::check(stmt, en_SQLExecute) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  // Nothing is converted for a driver that cannot execute.
  void* entry = drv::lookup(dbc, drv::ids::SQLExecute);
  if (entry == nullptr) return drv::missing(stmt);
  const rc_t rc = run_execution(
      stmt, en_SQLExecute, [&] { return drv::invoke<decltype(SQLExecute)>(dbc, stmt, entry, stmt->driver_hstmt).rc; });
  // rc can be a conversion failure as well as the driver's own code; st::after receives either.
  return st::after(stmt, en_SQLExecute, rc);
}

extern "C" int16_t SQLExecDirect_Internal(dm_stmt* stmt, const void* text, int32_t length, char width) {
  if (text == nullptr) return yarvo::fail(stmt, en_S1009);
  // SQL_NTS is -3 and the only negative length let through: -1 fails with S1090, while 0 passes as
  // an empty text.
  if (length < 0 && length != SQL_NTS) return yarvo::fail(stmt, en_S1090);
  if (st::check(stmt, en_SQLExecDirect) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  void* entry = drv::lookup(dbc, drv::ids::SQLExecDirect);
  if (entry == nullptr) return drv::missing(stmt);
  // The text in the driver's width belongs to this object, which outlives the driver call below.
  // Returns above this line do not go through st::release; from here on each one does, the failed
  // conversion included.
  const st::SlotIn in(stmt, 0, width, text, length);
  if (!in.ok()) return st::release(stmt, yarvo::fail(stmt, en_S1001));
  const rc_t rc = run_execution(stmt, en_SQLExecDirect, [&] {
    // One id is looked up for both widths, so this flag alone picks the signature the entry is
    // called with. The text pointer has to match it: SQLWCHAR for the W signature, bytes for the
    // other.
    if (wide)
      return drv::invoke<decltype(SQLExecDirectW)>(dbc, stmt, entry, stmt->driver_hstmt, in.wide(), in.length()).rc;
    return drv::invoke<decltype(SQLExecDirect)>(dbc, stmt, entry, stmt->driver_hstmt, in.narrow(), in.length()).rc;
  });
  return st::release(stmt, st::after(stmt, en_SQLExecDirect, rc));
}

extern "C" int16_t SQLNumParams_Internal(dm_stmt* stmt, int16_t* count) {
  // With nowhere to put the count the call succeeds at once, before the statement's state is
  // checked and without asking the driver.
  if (count == nullptr) return SQL_SUCCESS;
  if (st::check(stmt, en_SQLNumParams) != SQL_SUCCESS) return SQL_ERROR;
  const drv::Result r =
      drv::call<decltype(SQLNumParams)>(stmt->owner_dbc, stmt, drv::ids::SQLNumParams, stmt->driver_hstmt, count);
  // No driver function ran, so st::after is left out and the code from drv::call is returned as it
  // is.
  if (r.missing) return r.rc;
  return st::after(stmt, en_SQLNumParams, r.rc);
}

extern "C" int16_t SQLDescribeParam_Internal(dm_stmt* stmt, uint16_t number, int16_t* type, uint64_t* size,
                                             int16_t* digits, int16_t* nullable) {
  // Parameters are numbered from 1. No upper limit is tested here; a number past the last marker
  // goes to the driver.
  if (number == 0) return yarvo::fail(stmt, en_S1093);
  if (st::check(stmt, en_SQLDescribeParam) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Result r =
      drv::call<decltype(SQLDescribeParam)>(dbc, stmt, drv::ids::SQLDescribeParam, stmt->driver_hstmt, number, type,
                                            reinterpret_cast<SQLULEN*>(size), digits, nullable);
  if (r.missing) return r.rc;
  // The driver's type code is rewritten in place for the ODBC version the application asked for.
  // This waits for success, since after a failure *type may hold nothing the driver wrote, and
  // type itself may be null.
  if (r.succeeded() && type != nullptr) *type = _yarvodm_map_sql_type(*type, drv::app_version(dbc));
  return st::after(stmt, en_SQLDescribeParam, r.rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLExecute(SQLHSTMT hstmt) {
  return run<kStatement>(hstmt, writer(trace_SQLExecute, hstmt),
                         [&] { return SQLExecute_Internal(dm_record<dm_stmt>(hstmt)); });
}

extern "C" SQLRETURN SQL_API SQLExecDirect(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  // The template arguments tie the shared worker to the width of this entry's text, 'A' here and
  // 'W' in SQLExecDirectW; the worker's checks are the same for both.
  return st::text_entry<SQLExecDirect_Internal, 'A'>(trace_SQLExecDirect, hstmt, szSqlStr, cbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLExecDirectA(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  // Goes through the plain entry, so the call is traced under that name.
  return SQLExecDirect(hstmt, szSqlStr, cbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cchSqlStr) {
  return st::text_entry<SQLExecDirect_Internal, 'W'>(trace_SQLExecDirectW, hstmt, szSqlStr, cchSqlStr);
}

extern "C" SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT* pcpar) {
  return run<kStatement>(hstmt, writer(trace_SQLNumParams, hstmt, pcpar),
                         [&] { return SQLNumParams_Internal(dm_record<dm_stmt>(hstmt), pcpar); });
}

extern "C" SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT* pfSqlType,
                                              SQLULEN* pcbParamDef, SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable) {
  return run<kStatement>(
      hstmt, writer(trace_SQLDescribeParam, hstmt, ipar, pfSqlType, pcbParamDef, pibScale, pfNullable), [&] {
        // The worker casts this pointer back to SQLULEN*, so the driver writes through the very
        // address the application gave.
        return SQLDescribeParam_Internal(dm_record<dm_stmt>(hstmt), ipar, pfSqlType,
                                         reinterpret_cast<uint64_t*>(pcbParamDef), pibScale, pfNullable);
      });
}
