// Parameters around an execution on a narrow driver: wide input values
// narrowed into the manager's copies before it, output values widened from
// the copies into the application's buffers after it.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_params.h"
#include "dm_widebuf.h"

namespace {

namespace drv = yarvo::drv;
constexpr uint64_t kWide = sizeof(SQLWCHAR);

// A length/indicator value that carries no value to convert.
bool no_value(SQLLEN v) {
  return v == SQL_NULL_DATA || v == SQL_DATA_AT_EXEC || v <= SQL_LEN_DATA_AT_EXEC_OFFSET || v == SQL_DEFAULT_PARAM ||
         v == SQL_COLUMN_IGNORE;
}

bool wide_on_narrow(const dm_stmt* stmt, const dm_param& p) {
  return p.param_number != 0 && p.bound_c_type == SQL_C_WCHAR && p.driver_c_type == SQL_C_CHAR &&
         !drv::unicode(stmt->owner_dbc);
}

uint64_t rows_of(const dm_stmt* stmt, const dm_param& p) {
  const uint64_t rows = stmt->paramset_rows == 0 ? 1 : stmt->paramset_rows;
  return stmt->param_bind_stride == 0 && p.element_size == 0 ? 1 : rows;
}

// The wide characters of one row's input value.
size_t wide_chars(const dm_param& p, const SQLWCHAR* value, SQLLEN v) {
  if (v != SQL_NTS) return v > 0 ? static_cast<size_t>(v) / kWide : 0;
  const size_t most = p.buffer_length > 0 ? static_cast<size_t>(p.buffer_length) / kWide : SIZE_MAX;
  size_t n = 0;
  while (n < most && value[n] != 0) ++n;
  return n;
}

SQLLEN indicator_of(const dm_stmt* stmt, const dm_param& p, uint64_t row) {
  const SQLLEN* ind = dm_param_indicator_addr(stmt, &p, row);
  return ind != nullptr ? *ind : SQL_NTS;
}

// The address to bind so that the driver, adding the bind offset, lands on p.
char* less_offset(const dm_stmt* stmt, char* p) {
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) - dm_param_offset(stmt));
}

// Fills the copy of one parameter and binds the driver to it.
int16_t narrow_param(dm_stmt* stmt, dm_param& p, dm_param_copy& c) {
  const uint64_t rows = rows_of(stmt, p);
  // The driver writes its answer into the copy, widened from there afterwards.
  const bool answers = p.param_type != SQL_PARAM_INPUT;
  const uint64_t stride = stmt->param_bind_stride;
  uint64_t element = stride;
  if (stride == 0) {
    uint64_t needed = 1;
    for (uint64_t r = 0; r < rows; ++r) {
      const auto* value = static_cast<const SQLWCHAR*>(dm_param_value_addr(stmt, &p, r));
      const SQLLEN v = indicator_of(stmt, p, r);
      if (value != nullptr && p.param_type != SQL_PARAM_OUTPUT && !no_value(v))
        needed = std::max<uint64_t>(needed, wide_chars(p, value, v) * MB_CUR_MAX + 1);
    }
    element = std::max<uint64_t>(needed, p.buffer_length > 0 ? static_cast<uint64_t>(p.buffer_length) : 0);
    if (answers) element = std::max<uint64_t>(element, static_cast<uint64_t>(_yarvodm_narrow_room(p.buffer_length)));
  }
  c.element = element;
  c.ind_stride = stride != 0 ? stride : sizeof(SQLLEN);
  c.data.assign(rows * element, 0);
  c.ind.assign(rows * c.ind_stride, 0);
  for (uint64_t r = 0; r < rows; ++r) {
    const auto* value = static_cast<const SQLWCHAR*>(dm_param_value_addr(stmt, &p, r));
    SQLLEN v = p.param_type == SQL_PARAM_OUTPUT ? 0 : indicator_of(stmt, p, r);
    if (value != nullptr && p.param_type != SQL_PARAM_OUTPUT && !no_value(v)) {
      const size_t bytes =
          yarvo::exec::narrow_into(c.data.data() + r * element, element, value, wide_chars(p, value, v));
      if (v != SQL_NTS) v = static_cast<SQLLEN>(bytes);
    }
    std::memcpy(c.ind.data() + r * c.ind_stride, &v, sizeof v);
  }
  // The driver adds the bind offset to the addresses it was given.
  char* data = less_offset(stmt, c.data.data());
  char* ind = less_offset(stmt, c.ind.data());
  int64_t told = stride != 0 && p.buffer_length > 0 ? p.buffer_length : static_cast<int64_t>(element);
  if (answers && stride != 0) told = std::min<int64_t>(_yarvodm_narrow_room(p.buffer_length), stride);
  c.room = static_cast<uint64_t>(told);
  if (p.driver_has_copy && data == c.bound_data && ind == c.bound_ind) return SQL_SUCCESS;
  const int16_t rc = yarvo::params::bind_in_driver(stmt, p, data, told, reinterpret_cast<SQLLEN*>(ind));
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    p.driver_has_copy = 0;
    return rc;
  }
  p.driver_has_copy = 1;
  c.bound_data = data;
  c.bound_ind = ind;
  return SQL_SUCCESS;
}

// An output or input/output parameter whose answer the driver wrote into the copy.
void widen_from_copy(dm_stmt* stmt, const dm_param& p, const dm_param_copy& c) {
  if (p.buffer_length <= 0 || c.data.empty()) return;
  const uint64_t rows = std::min<uint64_t>(rows_of(stmt, p), c.data.size() / c.element);
  for (uint64_t r = 0; r < rows; ++r) {
    SQLLEN v = 0;
    std::memcpy(&v, c.ind.data() + r * c.ind_stride, sizeof v);
    _yarvodm_bindConv_A2W(dm_param_value_addr(stmt, &p, r), p.buffer_length, c.data.data() + r * c.element,
                          static_cast<int64_t>(c.room), v,
                          reinterpret_cast<int64_t*>(dm_param_indicator_addr(stmt, &p, r)));
  }
}

int16_t narrow_all(dm_stmt* stmt, dm_exec_state& ex) {
  try {
    if (ex.copies.size() < stmt->params_capacity) ex.copies.resize(stmt->params_capacity);
    for (uint16_t i = 0; i < stmt->params_capacity; ++i) {
      dm_param& p = stmt->params[i];
      if (!wide_on_narrow(stmt, p)) continue;
      const int16_t rc = narrow_param(stmt, p, ex.copies[i]);
      if (rc != SQL_SUCCESS) return rc;
    }
  } catch (const std::bad_alloc&) {
    return yarvo::fail(stmt, en_S1001);
  }
  return SQL_SUCCESS;
}

}  // namespace

extern "C" int16_t _SQLExecute_ConvParams(dm_stmt* stmt, int direction) {
  if (stmt->params == nullptr || drv::unicode(stmt->owner_dbc)) return SQL_SUCCESS;
  if (direction == 0) {
    bool any = false;
    for (uint16_t i = 0; i < stmt->params_capacity && !any; ++i) any = wide_on_narrow(stmt, stmt->params[i]);
    if (!any) return SQL_SUCCESS;
    dm_exec_state* ex = _yarvodm_ExecState(stmt);
    if (ex == nullptr) return yarvo::fail(stmt, en_S1001);
    return narrow_all(stmt, *ex);
  }
  for (uint16_t i = 0; i < stmt->params_capacity; ++i) {
    const dm_param& p = stmt->params[i];
    if (!wide_on_narrow(stmt, p) || p.param_type == SQL_PARAM_INPUT) continue;
    if (stmt->exec != nullptr && i < stmt->exec->copies.size() && p.driver_has_copy)
      widen_from_copy(stmt, p, stmt->exec->copies[i]);
  }
  return SQL_SUCCESS;
}

extern "C" void* _yarvodm_dae_token(dm_stmt* stmt, void* token) {
  dm_exec_state* ex = _yarvodm_ExecState(stmt);
  if (ex != nullptr) ex->narrow_pieces = false;
  const bool narrow_driver = !drv::unicode(stmt->owner_dbc);
  for (uint16_t i = 0; i < stmt->params_capacity; ++i) {
    const dm_param& p = stmt->params[i];
    if (p.param_number == 0) continue;
    if (ex != nullptr && p.driver_has_copy && i < ex->copies.size()) {
      const dm_param_copy& c = ex->copies[i];
      const auto t = reinterpret_cast<uintptr_t>(token);
      const auto start = reinterpret_cast<uintptr_t>(c.bound_data);
      if (t >= start && t < start + dm_param_offset(stmt) + c.data.size()) {
        ex->narrow_pieces = true;
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p.data_ptr) + (t - start));
      }
    }
    if (token == p.data_ptr) {
      if (ex != nullptr) ex->narrow_pieces = wide_on_narrow(stmt, p);
      return token;
    }
  }
  if (narrow_driver && ex != nullptr) {
    // A column's token is the address the driver was bound to, the manager's
    // buffer: the application gets its own.
    void* mapped = token;
    _yarvodm_ForEachWideBind(stmt, [&](const dm_wbind& b) {
      if (b.data_ptr == token || (b.narrow.has_data && token == yarvo::wbuf::driver_data(b.narrow))) {
        ex->narrow_pieces = true;
        mapped = b.data_ptr;
      }
    });
    return mapped;
  }
  return token;
}
