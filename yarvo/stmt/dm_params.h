// Parameter bindings of a statement (dm_param and its array) and the workers
// of the functions that come before execution: prepare, cursor names, binding.
#pragma once

// The execution code reads a statement's bindings from stmt->params (element
// n - 1 for parameter n, param_number 0 in an element never bound) and walks
// rows 0 .. max(paramset_rows, 1) - 1 of each with dm_param_value_addr() and
// dm_param_indicator_addr(), which add the bind offset and the row strides.
// A parameter the driver sees as narrow text while the application bound wide
// text has bound_c_type SQL_C_WCHAR and driver_c_type SQL_C_CHAR, whatever its
// indicator held at bind time: its input values (and every SQLPutData piece)
// are narrowed for the driver, and an output or input/output parameter is
// bound by each execution to a narrow copy of the manager's with room for its
// characters, whose answer is widened into the application's buffer (until
// then the driver holds driver_buffer_length, a quarter of the application's
// length, which never lets it write past that buffer).

#include <sqltypes.h>

#include <cstddef>
#include <cstdint>

#include "dm_handles.h"

// One parameter binding.
struct dm_param {
  uint16_t param_number = 0;   // 1 to 1024; 0 in an element never bound
  int16_t c_type = 0;          // the C type in force (the execution code sets SQL_C_CHAR once it narrowed)
  int16_t bound_c_type = 0;    // the C type as bound, mapped to the driver's version; never changed
  int64_t default_length = 0;  // length of a parameter without a length buffer (no value of its own)
  int16_t sql_type = 0;        // the SQL type as the application gave it
  uint64_t column_size = 0;
  int16_t decimal_digits = 0;
  void* data_ptr = nullptr;         // first element of the application's values
  SQLLEN* length_ptr = nullptr;     // the application's length/indicator buffer
  SQLLEN* indicator_ptr = nullptr;  // the same pointer as length_ptr
  int64_t buffer_length = 0;        // in bytes, as bound (-1 from SQLSetParam, 256 from SQLBindParam)
  int16_t param_type = 0;           // SQL_PARAM_INPUT, SQL_PARAM_INPUT_OUTPUT or SQL_PARAM_OUTPUT
  // What the driver was told, for the conversions around an execution.
  int16_t driver_c_type = 0;  // SQL_C_CHAR for wide text on a narrow driver, else c_type
  int64_t driver_buffer_length = 0;
  // Bytes between the values of two rows of a column-wise array in the
  // application's buffer: buffer_length, or the size of a fixed-length C type
  // when the length is not positive; 0 when neither gives one (SQLSetParam's
  // -1 on text or binary): then only the first row is converted. The driver
  // walks the same rows driver_buffer_length apart when that differs.
  uint64_t element_size = 0;
  // Set by the execution code once the driver is bound to the manager's copy
  // of the values; a new binding of the parameter starts at 0 again.
  uint8_t driver_has_copy = 0;
};

// Most parameters a statement can bind, and the spare records each growth adds.
inline constexpr uint16_t DM_MAX_PARAMS = 1024;
inline constexpr uint16_t DM_PARAM_SPARE = 10;

extern "C" {
int16_t SQLPrepare_Internal(dm_stmt* stmt, const void* text, int32_t length, char width);
int16_t SQLSetCursorName_Internal(dm_stmt* stmt, const void* name, int16_t length, char width);
int16_t SQLGetCursorName_Internal(dm_stmt* stmt, void* buffer, int16_t capacity, int16_t* length_out, char width);
int16_t SQLBindParameter_Internal(dm_stmt* stmt, uint16_t number, int16_t param_type, int16_t c_type, int16_t sql_type,
                                  uint64_t column_size, int16_t decimal_digits, void* data, int64_t buffer_length,
                                  SQLLEN* length_ind);
int16_t SQLParamOptions_Internal(dm_stmt* stmt, uint64_t row_count, SQLULEN* rows_processed);
int16_t SQLSetScrollOptions_Internal(dm_stmt* stmt, uint16_t concurrency, int64_t keyset_size, uint16_t rowset_size);
}

namespace yarvo::params {

// Makes room for parameter number (1 .. DM_MAX_PARAMS): grows the array to
// number + DM_PARAM_SPARE records (at most DM_MAX_PARAMS), zero-filled, the
// old records copied. False when it cannot grow; the old array then stays.
bool reserve(dm_stmt* stmt, uint16_t number) noexcept;

// Allocator of parameter arrays (calloc semantics); tests swap it to make a
// growth run out of memory. NULL restores calloc; returns the previous one.
using ArrayAllocFn = void* (*)(std::size_t count, std::size_t size);
ArrayAllocFn set_array_allocator(ArrayAllocFn fn) noexcept;

// Bytes of one value of a fixed-length C type, 0 for text, binary and the
// default type.
std::size_t fixed_c_size(int16_t c_type) noexcept;

// Binds parameter p in the driver as its record says, with the given data
// and length/indicator addresses and buffer length (the execution code binds
// the driver to its own copies this way).
int16_t bind_in_driver(dm_stmt* stmt, const dm_param& p, void* data, int64_t buffer_length, SQLLEN* indicator);

}  // namespace yarvo::params

// The current bind offset of the statement's parameters (0 without an offset pointer).
inline SQLULEN dm_param_offset(const dm_stmt* stmt) noexcept {
  return stmt->param_bind_offset_ptr != nullptr ? *stmt->param_bind_offset_ptr : 0;
}

// The address of row `row` of a parameter's values: the bind offset added,
// then param_bind_stride bytes per row for row-wise binding, else the
// parameter's element_size. NULL when the parameter has no data buffer, or
// for rows beyond the first when no element size is known.
inline void* dm_param_value_addr(const dm_stmt* stmt, const dm_param* p, uint64_t row) noexcept {
  if (p->data_ptr == nullptr) return nullptr;
  const uint64_t stride = stmt->param_bind_stride != 0 ? stmt->param_bind_stride : p->element_size;
  if (row > 0 && stride == 0) return nullptr;
  return static_cast<char*>(p->data_ptr) + dm_param_offset(stmt) + row * stride;
}

// The address of row `row` of a parameter's length/indicator values (8 bytes
// each column-wise, param_bind_stride apart row-wise), or NULL without one.
inline SQLLEN* dm_param_indicator_addr(const dm_stmt* stmt, const dm_param* p, uint64_t row) noexcept {
  if (p->indicator_ptr == nullptr) return nullptr;
  char* base = reinterpret_cast<char*>(p->indicator_ptr) + dm_param_offset(stmt);
  const uint64_t stride = stmt->param_bind_stride != 0 ? stmt->param_bind_stride : sizeof(SQLLEN);
  return reinterpret_cast<SQLLEN*>(base + row * stride);
}
