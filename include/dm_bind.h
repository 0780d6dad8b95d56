// Columns bound with SQLBindCol: the valid C data types, the row descriptors' lists
// of columns bound as wide text to a narrow driver, and their widening after a fetch.
#pragma once

#include <cstdint>

#include <sqlucode.h>

#include "dm_handles.h"
#include "dm_lock.h"

// The manager's narrow buffer that the driver fills in place of a column
// bound as wide text: `rows` elements of `room` bytes and their lengths.
// Column-wise the elements lie `room` bytes apart and the lengths 8 bytes
// apart; row-wise both lie `stride` bytes apart (the application's row size,
// which the driver applies to every column), `room` being at most `stride`.
// The driver was bound to addresses less `offset`, the row bind offset in
// force then, which it adds back.
struct dm_wbuf {
  char* data = nullptr;  // owned (malloc); the lengths follow the elements
  int64_t room = 0;      // bytes the driver was told for one element
  uint64_t rows = 0;
  uint32_t stride = 0;  // 0 column-wise
  uint64_t offset = 0;
  bool has_data = false;  // the driver was given elements (the application bound a buffer)
  // The driver was given the lengths (the application bound an indicator);
  // without them it deals with a NULL value as when bound directly ("22002").
  bool has_lengths = true;
  uint64_t step() const { return stride != 0 ? stride : static_cast<uint64_t>(room); }
  uint64_t length_step() const { return stride != 0 ? stride : 8; }
  // The lengths begin at the first 8-byte boundary after the elements.
  uint64_t lengths_start() const { return (rows * step() + 7) & ~uint64_t{7}; }
  uint64_t bytes() const { return lengths_start() + rows * length_step(); }
  char* element(uint64_t i) const { return data + i * step(); }
  char* length_at(uint64_t i) const { return data + lengths_start() + i * length_step(); }
};

// One column bound as SQL_C_WCHAR while the driver is narrow. The driver is
// bound as SQL_C_CHAR to the manager's buffer (`narrow`), and each fetch
// widens the rows it filled into the application's elements.
struct dm_wbind {
  dm_wbind* next_wbind = nullptr;
  uint16_t column_number = 0;  // never 0
  int16_t c_type = SQL_C_WCHAR;
  void* data_ptr = nullptr;          // the application's buffer (first row); may be NULL (length only)
  int64_t buffer_length = 0;         // bytes; the stride of column-wise arrays
  int64_t* indicator_ptr = nullptr;  // 64-bit length/indicator array; may be NULL
  dm_wbuf narrow;                    // owned by the node
};

// Whether code is a C data type that SQLGetData, SQLBindCol and
// SQLBindParameter accept ("S1003" for any other).
bool _yarvodm_valid_c_type(int16_t code) noexcept;

extern "C" {

// The worker of SQLBindCol, without the frame.
int16_t SQLBindCol_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* data, int64_t length,
                            int64_t* indicator);

// The wide bindings live in the wbind_list of the application row descriptor
// they were made on: the statement's own, or an explicit one put in its place
// (which statements of the connection may share). These act on the list of
// the descriptor in force; an explicit descriptor's list is reached under the
// global mutex.

// Records a binding (a node of the same column is overwritten); 0, or -1 when
// no node could be allocated.
int _yarvodm_BindColumn(dm_stmt* stmt, const dm_wbind* binding);
// Forgets the column's node, if any; 0.
int _yarvodm_UnBindColumn(dm_stmt* stmt, uint16_t column) EXCLUDES(yarvo::global_mutex);
// Frees every node and empties the list.
void _yarvodm_RemoveBind(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex);
// Frees a descriptor's own list, at its release.
void _yarvodm_FreeDescBinds(dm_desc* desc);

// Whether a fetch on the statement may have wide-bound values to widen: its
// own descriptor has some, or an explicit descriptor is in force. Read without
// the global mutex; a release on another thread clears the slot atomically.
inline bool _yarvodm_may_widen(dm_stmt* stmt) noexcept {
  const dm_desc* own = stmt->implicit_desc[0];
  return (own != nullptr && own->wbind_list != nullptr) ||
         __atomic_load_n(&stmt->explicit_desc[0], __ATOMIC_RELAXED) != nullptr;
}

// Widens the fetched values of every wide-bound column in the rows the last
// fetch filled. Returns 1 when a value had to be cut to fit its element (the
// fetch then reports "01004"), else 0.
int _yarvodm_ConvBindData(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex);
// The same for the first `rows` rows (capped at conv_rows), for callers that
// know how many rows the driver filled.
int _yarvodm_ConvBindRows(dm_stmt* stmt, uint64_t rows);
// The same for rows first .. first + count - 1 that a positioned call
// refreshed (rows whose status says they hold no data are left alone).
int _yarvodm_WidenRows(dm_stmt* stmt, uint64_t first, uint64_t count);

// Widens one narrow value: the driver wrote terminated text of at most
// narrow_bytes bytes at `narrow` (a buffer of the manager's) and reported
// `told` (a byte count, SQL_NTS, SQL_NO_TOTAL or SQL_NULL_DATA); the wide
// text goes to `value`, an element of value_bytes bytes, and the indicator
// (may be NULL) receives its length in wide bytes, or SQL_NULL_DATA. Returns
// 1 when the value did not fit the element, else 0. A NULL value leaves the
// element alone.
int _yarvodm_bindConv_A2W(void* value, int64_t value_bytes, const void* narrow, int64_t narrow_bytes, int64_t told,
                          int64_t* indicator);

// Bytes of narrow text that the wide characters of an element of value_bytes
// bytes can take in the locale's longest encoding, with a terminator.
int64_t _yarvodm_narrow_room(int64_t value_bytes);

// Fits the manager's buffers of the statement's wide-bound columns to the
// rowset, row size and bind offset in force, rebinding the driver where
// they changed; before every fetch and positioned call. SQL_SUCCESS, or
// SQL_ERROR with "HY001" when a buffer cannot be had.
int16_t _yarvodm_FitWideBinds(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex);

// Before each fetch: the buffers fitted, and an ODBC 3 driver given a row
// count place of the manager's when the application set neither one nor a
// row status array. SQL_SUCCESS, or SQL_ERROR with a diagnostic.
int16_t _yarvodm_BeforeFetch(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex);
// Notes where a fetch through the driver's SQLExtendedFetch has it write its
// row count and statuses (the widening reads them afterwards).
void _yarvodm_FetchPlaces(dm_stmt* stmt, SQLULEN* rows, SQLUSMALLINT* status);
}

// Calls visit(const dm_wbind&) for every wide binding of the application row
// descriptor in force. An explicit descriptor's list is walked under the
// global mutex: it may be shared, and changed or freed by other statements.
template <class Visit>
void _yarvodm_ForEachWideBind(dm_stmt* stmt, Visit&& visit) EXCLUDES(yarvo::global_mutex) {
  if (stmt == nullptr || !_yarvodm_may_widen(stmt)) return;
  auto walk = [&](const dm_desc* ard) {
    for (const dm_wbind* b = ard != nullptr ? ard->wbind_list : nullptr; b != nullptr; b = b->next_wbind) visit(*b);
  };
  if (__atomic_load_n(&stmt->explicit_desc[0], __ATOMIC_RELAXED) != nullptr) {
    yarvo::GlobalLock held;
    walk(stmt->explicit_desc[0] != nullptr ? stmt->explicit_desc[0] : stmt->implicit_desc[0]);
  } else {
    walk(stmt->implicit_desc[0]);
  }
}
