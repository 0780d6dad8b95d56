// SQLSetPos and SQLBulkOperations: operations on the current rowset. Columns
// bound as wide text to a narrow driver are narrowed for the call into the
// manager's buffers that the driver reads; rows the driver refreshed are widened.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>

#include "../trace/trace_writers.h"
#include "dm_bind.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using yarvo::rc_t;

bool no_value(SQLLEN v) {
  return v == SQL_NULL_DATA || v == SQL_DATA_AT_EXEC || v <= SQL_LEN_DATA_AT_EXEC_OFFSET || v == SQL_COLUMN_IGNORE ||
         v == SQL_DEFAULT_PARAM;
}

// The wide values of the affected rows, narrowed into the manager's buffers
// that the driver reads for the wide-bound columns; the application's
// elements stay as they are.
void narrow_rows(dm_stmt* stmt, uint64_t first, uint64_t count) {
  const uint64_t offset = stmt->row_bind_offset_ptr != nullptr ? *stmt->row_bind_offset_ptr : 0;
  const uint64_t stride = stmt->bind_stride;
  _yarvodm_ForEachWideBind(stmt, [&](const dm_wbind& b) {
    const dm_wbuf& nb = b.narrow;
    if (nb.data == nullptr) return;
    const uint64_t step = stride != 0 ? stride : static_cast<uint64_t>(b.buffer_length);
    const uint64_t ind_step = stride != 0 ? stride : sizeof(SQLLEN);
    for (uint64_t r = first; r < first + count && r < nb.rows; ++r) {
      SQLLEN v = SQL_NTS;
      if (b.indicator_ptr != nullptr)
        std::memcpy(&v, reinterpret_cast<const char*>(b.indicator_ptr) + offset + r * ind_step, sizeof v);
      if (b.data_ptr != nullptr && nb.has_data && !no_value(v)) {
        const auto* wide = reinterpret_cast<const SQLWCHAR*>(static_cast<const char*>(b.data_ptr) + offset + r * step);
        const size_t most = b.buffer_length > 0 ? static_cast<size_t>(b.buffer_length) / sizeof(SQLWCHAR) : 0;
        size_t n = v == SQL_NTS ? 0 : std::min(static_cast<size_t>(v) / sizeof(SQLWCHAR), most);
        if (v == SQL_NTS)
          while (n < most && wide[n] != 0) ++n;
        const size_t bytes = yarvo::exec::narrow_into(nb.element(r), static_cast<size_t>(nb.room), wide, n);
        if (v != SQL_NTS) v = static_cast<SQLLEN>(bytes);
      }
      std::memcpy(nb.length_at(r), &v, sizeof v);
    }
  });
}

// Which operations send bound values to the driver, and which bring rows back.
bool sends_values(uint16_t op, bool bulk) {
  return bulk ? op == SQL_ADD || op == SQL_UPDATE_BY_BOOKMARK : op == SQL_UPDATE || op == SQL_ADD;
}
bool refreshes(uint16_t op, bool bulk) { return bulk ? op == SQL_FETCH_BY_BOOKMARK : op == SQL_REFRESH; }

// A positioned driver call with the wide-bound columns of the rows it works
// on narrowed for it, and the rows it refreshed widened after it (a narrow
// driver only).
template <class Call>
rc_t with_columns(dm_stmt* stmt, uint16_t op, bool bulk, uint64_t row, Call&& call) {
  const bool touched = sends_values(op, bulk) || refreshes(op, bulk);
  if (!touched || !_yarvodm_may_widen(stmt) || drv::unicode(stmt->owner_dbc)) return call();
  const uint64_t rows = stmt->conv_rows == 0 ? 1 : stmt->conv_rows;
  const bool all = bulk || row == 0;
  if (!all && row > rows) return call();
  const uint64_t first = all ? 0 : row - 1;
  const uint64_t count = all ? rows : 1;
  if (_yarvodm_FitWideBinds(stmt) != SQL_SUCCESS) return SQL_ERROR;
  if (sends_values(op, bulk)) narrow_rows(stmt, first, count);
  rc_t rc = call();
  if (refreshes(op, bulk) && yarvo::succeeded(rc) && _yarvodm_WidenRows(stmt, first, count) != 0 && rc == SQL_SUCCESS) {
    dm_push_diag(stmt, en_01004);
    rc = SQL_SUCCESS_WITH_INFO;
  }
  return rc;
}

// Data at execution of a positioned call returns the statement to the state
// it had before the call once the sequence ends.
void remember_state(dm_stmt* stmt, int32_t state, int32_t phase) {
  if (dm_exec_state* ex = _yarvodm_ExecState(stmt)) {
    ex->saved_state = state;
    ex->saved_phase = phase;
  }
}

}  // namespace

extern "C" int16_t _yarvodm_SetPos(dm_stmt* stmt, SQLSETPOSIROW row, uint16_t operation, uint16_t lock) {
  if (operation > SQL_ADD || lock > SQL_LOCK_UNLOCK) return yarvo::fail(stmt, en_S1009);
  if (st::check(stmt, en_SQLSetPos) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLSetPos);
  if (entry == nullptr) return drv::missing(stmt);
  const int32_t state = stmt->stmt_state;
  const int32_t phase = stmt->cursor_phase;
  _yarvodm_ForgetGetData(stmt);
  const rc_t rc = with_columns(stmt, operation, false, row, [&] {
    return drv::invoke<decltype(SQLSetPos)>(dbc, stmt, entry, stmt->driver_hstmt, row, operation, lock).rc;
  });
  if (rc == SQL_NEED_DATA && stmt->pending_call != en_SQLSetPos) remember_state(stmt, state, phase);
  return st::after(stmt, en_SQLSetPos, rc);
}

extern "C" int16_t SQLBulkOperations_Internal(dm_stmt* stmt, int16_t operation) {
  if (operation < SQL_ADD || operation > SQL_FETCH_BY_BOOKMARK) return yarvo::fail(stmt, en_HY092);
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLBulkOperations);
  if (entry == nullptr) {
    if (operation == SQL_ADD) return _yarvodm_SetPos(stmt, 0, SQL_ADD, SQL_LOCK_NO_CHANGE);
    return yarvo::fail(stmt, en_HYC00);
  }
  const auto op = static_cast<uint16_t>(operation);
  const int32_t state = stmt->stmt_state;
  const int32_t phase = stmt->cursor_phase;
  const rc_t rc = with_columns(stmt, op, true, 0, [&] {
    return drv::invoke<decltype(SQLBulkOperations)>(dbc, stmt, entry, stmt->driver_hstmt, operation).rc;
  });
  if (rc == SQL_NEED_DATA) {
    // Its data is sent as a positioned call's, and the sequence ends the same way.
    remember_state(stmt, state, phase);
    stmt->stmt_state = SS_NEED_DATA;
    stmt->need_data_origin = en_SQLSetPos;
  }
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLSetPos(SQLHSTMT hstmt, SQLSETPOSIROW irow, SQLUSMALLINT fOption, SQLUSMALLINT fLock) {
  return run<kStatement>(hstmt, writer(trace_SQLSetPos, hstmt, irow, fOption, fLock),
                         [&] { return _yarvodm_SetPos(dm_record<dm_stmt>(hstmt), irow, fOption, fLock); });
}

extern "C" SQLRETURN SQL_API SQLBulkOperations(SQLHSTMT hstmt, SQLSMALLINT Operation) {
  return run<kStatement>(hstmt, writer(trace_SQLBulkOperations, hstmt, Operation),
                         [&] { return SQLBulkOperations_Internal(dm_record<dm_stmt>(hstmt), Operation); });
}
