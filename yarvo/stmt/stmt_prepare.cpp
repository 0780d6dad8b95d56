// SQLPrepare in its three forms: the statement text passed to the driver in
// its width, with the state checks and transitions of a prepare.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_params.h"
#include "dm_stmt_width.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

}  // namespace

// The state check comes first: a statement holding a fetched cursor is
// refused for its state whatever the text.
extern "C" int16_t SQLPrepare_Internal(dm_stmt* stmt, const void* text, int32_t length, char width) {
  if (st::check(stmt, en_SQLPrepare) != SQL_SUCCESS) return SQL_ERROR;
  if (text == nullptr) return fail(stmt, en_S1009);
  if (length < 0 && length != SQL_NTS) return fail(stmt, en_S1090);
  return st::text_call<decltype(SQLPrepare), decltype(SQLPrepareW)>(stmt, en_SQLPrepare, drv::ids::SQLPrepare, width,
                                                                    text, SQLINTEGER{length});
}

extern "C" SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  return st::text_entry<SQLPrepare_Internal, 'A'>(trace_SQLPrepare, hstmt, szSqlStr, cbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLPrepareA(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
  return SQLPrepare(hstmt, szSqlStr, cbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cchSqlStr) {
  return st::text_entry<SQLPrepare_Internal, 'W'>(trace_SQLPrepareW, hstmt, szSqlStr, cchSqlStr);
}
