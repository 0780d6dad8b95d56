// SQLSetPos and SQLBulkOperations: operations on the current rowset. Columns
// bound as wide text to a narrow driver are narrowed for the call and
// restored after it; rows the driver refreshed are widened.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "dm_bind.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"
#include "trace/trace_writers.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using rc_t = int16_t;

bool no_value(SQLLEN v) {
  return v == SQL_NULL_DATA || v == SQL_DATA_AT_EXEC || v <= SQL_LEN_DATA_AT_EXEC_OFFSET || v == SQL_COLUMN_IGNORE ||
         v == SQL_DEFAULT_PARAM;
}

// The wide-bound columns of the affected rows, saved before a positioned call
// and put back after it. The driver was told SQL_C_CHAR and a quarter of each
// element, so column-wise it reads and writes row r a quarter element apart:
// the whole column array is saved, and values are written where the driver
// looks for them.
class Positioned {
 public:
  Positioned(dm_stmt* stmt, uint64_t first, uint64_t count) : stmt_(stmt), first_(first), count_(count) {
    offset_ = stmt->row_bind_offset_ptr != nullptr ? *stmt->row_bind_offset_ptr : 0;
    rows_ = stmt->conv_rows == 0 ? 1 : stmt->conv_rows;
  }

  // Saves every wide-bound column; false when out of memory.
  bool save() {
    try {
      for (dm_wbind* b = stmt_->wbind_list; b != nullptr; b = b->next_wbind) {
        if (b->buffer_length <= 0) continue;
        Column c{b, {}, {}};
        if (b->data_ptr != nullptr) {
          for (uint64_t r = span_first(); r < span_end(); ++r) append(c.data, value(*b, r), element_bytes(*b));
        }
        if (b->indicator_ptr != nullptr) {
          for (uint64_t r = first_; r < first_ + count_; ++r) append(c.ind, indicator(*b, r), sizeof(SQLLEN));
        }
        columns_.push_back(std::move(c));
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Writes the narrow form of the affected rows where the driver reads them.
  void narrow() {
    for (const Column& c : columns_) {
      const dm_wbind& b = *c.b;
      if (b.data_ptr == nullptr) continue;
      for (uint64_t r = first_; r < first_ + count_; ++r) {
        SQLLEN v = SQL_NTS;
        if (b.indicator_ptr != nullptr) std::memcpy(&v, c.ind.data() + (r - first_) * sizeof(SQLLEN), sizeof v);
        if (no_value(v)) continue;
        const auto* wide = reinterpret_cast<const SQLWCHAR*>(c.data.data() + saved_at(b, r));
        const size_t most = static_cast<size_t>(b.buffer_length) / sizeof(SQLWCHAR);
        size_t n = v == SQL_NTS ? 0 : std::min(static_cast<size_t>(v) / sizeof(SQLWCHAR), most);
        if (v == SQL_NTS)
          while (n < most && wide[n] != 0) ++n;
        std::vector<SQLWCHAR> source(wide, wide + n);  // the driver's place may overlap the saved element's
        const size_t bytes = yarvo::exec::narrow_into(static_cast<char*>(driver_value(b, r)), driver_room(b),
                                                      source.data(), n);
        if (b.indicator_ptr != nullptr && v != SQL_NTS) *indicator(b, r) = static_cast<SQLLEN>(bytes);
      }
    }
  }

  // Puts the application's buffers back; with refreshed set, the values the
  // driver wrote for the affected rows are widened into them afterwards.
  void restore(bool refreshed) {
    for (const Column& c : columns_) {
      const dm_wbind& b = *c.b;
      std::vector<std::vector<char>> fresh;
      std::vector<SQLLEN> fresh_ind;
      if (refreshed) {
        for (uint64_t r = first_; r < first_ + count_; ++r) {
          const char* at = b.data_ptr != nullptr ? static_cast<const char*>(driver_value(b, r)) : nullptr;
          fresh.emplace_back(at, at != nullptr ? at + driver_room(b) : nullptr);
          fresh_ind.push_back(b.indicator_ptr != nullptr ? *indicator(b, r) : SQL_NTS);
        }
      }
      if (b.data_ptr != nullptr) {
        for (uint64_t r = span_first(); r < span_end(); ++r)
          std::memcpy(value(b, r), c.data.data() + saved_at(b, r), element_bytes(b));
      }
      if (b.indicator_ptr != nullptr) {
        for (uint64_t r = first_; r < first_ + count_; ++r)
          std::memcpy(indicator(b, r), c.ind.data() + (r - first_) * sizeof(SQLLEN), sizeof(SQLLEN));
      }
      if (!refreshed) continue;
      for (uint64_t r = first_; r < first_ + count_; ++r) {
        SQLLEN* ind = b.indicator_ptr != nullptr ? indicator(b, r) : nullptr;
        if (ind != nullptr) *ind = fresh_ind[r - first_];
        if (b.data_ptr == nullptr) continue;
        _yarvodm_bindConv_A2W(value(b, r), b.buffer_length, fresh[r - first_].data(),
                              static_cast<int64_t>(driver_room(b)), reinterpret_cast<int64_t*>(ind));
      }
    }
  }

 private:
  struct Column {
    dm_wbind* b;
    std::vector<char> data;
    std::vector<char> ind;
  };

  bool column_wise() const { return stmt_->bind_stride == 0; }
  // Column-wise the whole array is saved as one element run; row-wise each affected row's element.
  uint64_t span_first() const { return column_wise() ? 0 : first_; }
  uint64_t span_end() const { return column_wise() ? rows_ : first_ + count_; }
  uint64_t element_bytes(const dm_wbind& b) const { return static_cast<uint64_t>(b.buffer_length); }
  uint64_t saved_at(const dm_wbind& b, uint64_t r) const { return (r - span_first()) * element_bytes(b); }
  void* value(const dm_wbind& b, uint64_t r) const {
    const uint64_t step = column_wise() ? element_bytes(b) : stmt_->bind_stride;
    return static_cast<char*>(b.data_ptr) + offset_ + r * step;
  }
  void* driver_value(const dm_wbind& b, uint64_t r) const {
    const uint64_t step = column_wise() ? driver_room(b) : stmt_->bind_stride;
    return static_cast<char*>(b.data_ptr) + offset_ + r * step;
  }
  uint64_t driver_room(const dm_wbind& b) const { return static_cast<uint64_t>(b.buffer_length) / sizeof(SQLWCHAR); }
  SQLLEN* indicator(const dm_wbind& b, uint64_t r) const {
    const uint64_t step = column_wise() ? sizeof(SQLLEN) : stmt_->bind_stride;
    return reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(b.indicator_ptr) + offset_ + r * step);
  }
  static void append(std::vector<char>& out, const void* at, uint64_t n) {
    const auto* p = static_cast<const char*>(at);
    out.insert(out.end(), p, p + n);
  }

  dm_stmt* stmt_;
  uint64_t first_;
  uint64_t count_;
  uint64_t offset_ = 0;
  uint64_t rows_ = 1;
  std::vector<Column> columns_;
};

// Which operations send bound values to the driver, and which bring rows back.
bool sends_values(uint16_t op, bool bulk) {
  return bulk ? op == SQL_ADD || op == SQL_UPDATE_BY_BOOKMARK : op == SQL_UPDATE || op == SQL_ADD;
}
bool refreshes(uint16_t op, bool bulk) { return bulk ? op == SQL_FETCH_BY_BOOKMARK : op == SQL_REFRESH; }

// A positioned driver call with the wide-bound columns of the rows it works
// on narrowed around it (a narrow driver only).
template <class Call>
rc_t with_columns(dm_stmt* stmt, uint16_t op, bool bulk, uint64_t row, Call&& call) {
  const bool touched = sends_values(op, bulk) || refreshes(op, bulk);
  if (!touched || stmt->wbind_list == nullptr || drv::unicode(stmt->owner_dbc)) return call();
  const uint64_t rows = stmt->conv_rows == 0 ? 1 : stmt->conv_rows;
  const bool all = bulk || row == 0;
  if (!all && row > rows) return call();
  Positioned p(stmt, all ? 0 : row - 1, all ? rows : 1);
  if (!p.save()) return st::refuse(stmt, en_HY001);
  if (sends_values(op, bulk)) p.narrow();
  const rc_t rc = call();
  p.restore(refreshes(op, bulk) && (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO));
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
  if (operation > SQL_ADD || lock > SQL_LOCK_UNLOCK) return st::refuse(stmt, en_S1009);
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
  if (operation < SQL_ADD || operation > SQL_FETCH_BY_BOOKMARK) return st::refuse(stmt, en_HY092);
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLBulkOperations);
  if (entry == nullptr) {
    if (operation == SQL_ADD) return _yarvodm_SetPos(stmt, 0, SQL_ADD, SQL_LOCK_NO_CHANGE);
    return st::refuse(stmt, en_HYC00);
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
