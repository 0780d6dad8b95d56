// The manager's narrow buffers behind columns bound as wide text to a narrow
// driver: their size, the driver's binding to them, and fitting them to the
// rowset, row size and bind offset in force before each fetch.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_widebuf.h"

namespace yarvo::wbuf {

namespace {

// What the driver adds to every bound address at a fetch.
uint64_t offset_now(const dm_stmt* stmt) {
  return stmt->row_bind_offset_ptr != nullptr ? *stmt->row_bind_offset_ptr : 0;
}

// An address less the bind offset, which the driver adds back.
template <class T>
T* less(char* p, uint64_t offset) {
  return p == nullptr ? nullptr : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(p) - offset);
}

}  // namespace

uint64_t rows_needed(const dm_stmt* stmt) {
  const uint32_t ext = stmt->exec != nullptr ? stmt->exec->ext_rowset : 0;
  return std::max<uint64_t>({stmt->conv_rows, stmt->dm_row_array_size, ext, 1u});
}

bool make_like(dm_wbuf& out, const dm_wbuf& like, int64_t buffer_length, bool has_data, bool has_lengths) {
  dm_wbuf b;
  b.rows = std::max<uint64_t>(like.rows, 1);
  b.stride = like.stride;
  b.offset = like.offset;
  b.has_data = has_data;
  b.has_lengths = has_lengths;
  b.room = _yarvodm_narrow_room(buffer_length);
  // Row-wise every column's rows lie a row apart in the driver's eyes.
  if (b.stride != 0) b.room = std::min<int64_t>(b.room, b.stride);
  if (b.rows > SIZE_MAX / 4 / (b.step() + b.length_step())) return false;
  b.data = static_cast<char*>(std::calloc(1, b.bytes()));
  if (b.data == nullptr) return false;
  out = b;
  return true;
}

bool make(dm_wbuf& out, const dm_stmt* stmt, int64_t buffer_length, bool has_data, bool has_lengths) {
  dm_wbuf like;
  like.rows = rows_needed(stmt);
  like.stride = stmt->bind_stride;
  like.offset = offset_now(stmt);
  return make_like(out, like, buffer_length, has_data, has_lengths);
}

void release(dm_wbuf& b) noexcept {
  std::free(b.data);
  b = dm_wbuf{};
}

void free_node(dm_wbind* b) noexcept {
  if (b == nullptr) return;
  release(b->narrow);
  delete b;
}

bool fits(const dm_wbuf& b, const dm_stmt* stmt) {
  return b.data != nullptr && b.rows >= rows_needed(stmt) && b.stride == stmt->bind_stride &&
         b.offset == offset_now(stmt);
}

char* driver_data(const dm_wbuf& b) { return b.has_data ? less<char>(b.element(0), b.offset) : nullptr; }
SQLLEN* driver_lengths(const dm_wbuf& b) { return b.has_lengths ? less<SQLLEN>(b.length_at(0), b.offset) : nullptr; }

int16_t bind_column(dm_stmt* stmt, uint16_t column, const dm_wbuf& b) {
  return drv::call<decltype(SQLBindCol)>(stmt->owner_dbc, stmt, drv::ids::SQLBindCol, stmt->driver_hstmt, column,
                                         static_cast<SQLSMALLINT>(SQL_C_CHAR), driver_data(b),
                                         static_cast<SQLLEN>(b.room), driver_lengths(b))
      .rc;
}

}  // namespace yarvo::wbuf

namespace {

namespace wb = yarvo::wbuf;

// A column whose buffer no longer fits, and what it is bound with.
struct Misfit {
  uint16_t column;
  int64_t buffer_length;
  bool has_data;
  bool has_lengths;
};

// Swaps a fitted buffer into the column's node of the list in force; the
// buffer it held, or the fresh one when the node is gone, is released.
void swap_in(dm_stmt* stmt, uint16_t column, dm_wbuf& fresh) EXCLUDES(yarvo::global_mutex) {
  {
    yarvo::GlobalLock held;
    dm_desc* ard = stmt->explicit_desc[0] != nullptr ? stmt->explicit_desc[0] : stmt->implicit_desc[0];
    for (dm_wbind* b = ard != nullptr ? ard->wbind_list : nullptr; b != nullptr; b = b->next_wbind) {
      if (b->column_number == column) {
        std::swap(b->narrow, fresh);
        break;
      }
    }
  }
  wb::release(fresh);
}

}  // namespace

extern "C" int16_t _yarvodm_FitWideBinds(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex) {
  if (stmt == nullptr || !_yarvodm_may_widen(stmt)) return SQL_SUCCESS;
  std::vector<Misfit> misfits;
  try {
    _yarvodm_ForEachWideBind(stmt, [&](const dm_wbind& b) {
      if (!wb::fits(b.narrow, stmt))
        misfits.push_back({b.column_number, b.buffer_length, b.data_ptr != nullptr, b.indicator_ptr != nullptr});
    });
  } catch (const std::bad_alloc&) {
    return yarvo::fail(stmt, en_HY001);
  }
  for (const Misfit& m : misfits) {
    dm_wbuf fresh;
    if (!wb::make(fresh, stmt, m.buffer_length, m.has_data, m.has_lengths)) return yarvo::fail(stmt, en_HY001);
    const int16_t rc = wb::bind_column(stmt, m.column, fresh);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
      wb::release(fresh);
      return rc;
    }
    swap_in(stmt, m.column, fresh);
  }
  return SQL_SUCCESS;
}
