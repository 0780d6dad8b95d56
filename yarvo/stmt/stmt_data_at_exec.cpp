// SQLParamData and SQLPutData: data at execution, its pieces narrowed for a
// narrow driver where the application sends wide text, and the end of the
// sequence (outputs widened, a positioned call's state restored).
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <climits>

#include "../trace/trace_writers.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_scratch.h"
#include "dm_stmt_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using yarvo::rc_t;

// A wide piece in the driver's narrow width, in scratch slot 0; NULL when no
// room could be had.
const char* narrowed_piece(dm_stmt* stmt, const void* data, int64_t* length) {
  const auto* wide = static_cast<const SQLWCHAR*>(data);
  size_t n = 0;
  if (*length == SQL_NTS) {
    while (wide[n] != 0) ++n;
  } else {
    n = static_cast<size_t>(*length) / sizeof(SQLWCHAR);
  }
  const size_t room = n * MB_CUR_MAX + 1;
  if (room > UINT32_MAX) return nullptr;
  auto* out = static_cast<char*>(_yarvodm_alloc_var(stmt, 0, static_cast<uint32_t>(room)));
  if (out == nullptr) return nullptr;
  const size_t bytes = yarvo::exec::narrow_into(out, room, wide, n);
  if (*length != SQL_NTS) *length = static_cast<int64_t>(bytes);
  return out;
}

bool carries_value(const void* data, int64_t length) {
  return data != nullptr && length != SQL_NULL_DATA && length != SQL_DEFAULT_PARAM &&
         (length >= 0 || length == SQL_NTS);
}

}  // namespace

extern "C" void _yarvodm_EndPositioned(dm_stmt* stmt, int32_t origin_before) {
  if (origin_before != en_SQLSetPos || stmt->need_data_origin != 0 || stmt->exec == nullptr) return;
  dm_exec_state& ex = *stmt->exec;
  if (ex.saved_state < 0) return;
  stmt->stmt_state = static_cast<StmtState>(ex.saved_state);
  stmt->cursor_phase = static_cast<CursorPhase>(ex.saved_phase);
  ex.saved_state = -1;
}

extern "C" int16_t SQLParamData_Internal(dm_stmt* stmt, void** token) {
  if (st::check(stmt, en_SQLParamData) != SQL_SUCCESS) return SQL_ERROR;
  const int32_t origin = stmt->need_data_origin;
  void* value = nullptr;
  const drv::Result r =
      drv::call<decltype(SQLParamData)>(stmt->owner_dbc, stmt, drv::ids::SQLParamData, stmt->driver_hstmt, &value);
  if (r.missing) return r.rc;
  if (r.rc == SQL_NEED_DATA) value = _yarvodm_dae_token(stmt, value);
  if (token != nullptr && r.rc == SQL_NEED_DATA) *token = value;
  // The end of an execution's data: its outputs are in.
  if (r.succeeded() && (origin == en_SQLExecute || origin == en_SQLExecDirect)) _SQLExecute_ConvParams(stmt, 1);
  const rc_t rc = st::after(stmt, en_SQLParamData, r.rc);
  _yarvodm_EndPositioned(stmt, origin);
  return rc;
}

extern "C" int16_t SQLPutData_Internal(dm_stmt* stmt, void* data, int64_t length) {
  if (data == nullptr && length != SQL_NULL_DATA && length != SQL_DEFAULT_PARAM) return yarvo::fail(stmt, en_S1009);
  if (st::check(stmt, en_SQLPutData) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLPutData);
  if (entry == nullptr) return drv::missing(stmt);
  const int32_t origin = stmt->need_data_origin;
  void* piece = data;
  if (stmt->exec != nullptr && stmt->exec->narrow_pieces && carries_value(data, length)) {
    piece = const_cast<char*>(narrowed_piece(stmt, data, &length));
    if (piece == nullptr) return st::release(stmt, yarvo::fail(stmt, en_S1001));
  }
  const drv::Result r =
      drv::invoke<decltype(SQLPutData)>(dbc, stmt, entry, stmt->driver_hstmt, piece, static_cast<SQLLEN>(length));
  const rc_t rc = st::release(stmt, st::after(stmt, en_SQLPutData, r.rc));
  _yarvodm_EndPositioned(stmt, origin);
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLParamData(SQLHSTMT hstmt, SQLPOINTER* prgbValue) {
  return run<kStatement>(hstmt, writer(trace_SQLParamData, hstmt, prgbValue),
                         [&] { return SQLParamData_Internal(dm_record<dm_stmt>(hstmt), prgbValue); });
}

extern "C" SQLRETURN SQL_API SQLPutData(SQLHSTMT hstmt, SQLPOINTER rgbValue, SQLLEN cbValue) {
  return run<kStatement>(hstmt, writer(trace_SQLPutData, hstmt, rgbValue, cbValue),
                         [&] { return SQLPutData_Internal(dm_record<dm_stmt>(hstmt), rgbValue, cbValue); });
}
