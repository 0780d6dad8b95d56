// Columns bound with SQLBindCol: the valid C data types, the statement's list
// of columns bound as wide text to a narrow driver, and their widening after a fetch.
#pragma once

#include <cstdint>

#include "dm_handles.h"

// One column bound as SQL_C_WCHAR while the driver is narrow. The driver was
// told SQL_C_CHAR and a quarter of buffer_length, so that the widened value
// fits the application's element.
struct dm_wbind {
  dm_wbind* next_wbind = nullptr;
  uint16_t column_number = 0;   // never 0
  int16_t c_type = -8;          // SQL_C_WCHAR
  void* data_ptr = nullptr;     // the application's buffer (first row); may be NULL (length only)
  int64_t buffer_length = 0;    // bytes; the stride of column-wise arrays
  int64_t* indicator_ptr = nullptr;  // 64-bit length/indicator array; may be NULL
};

// Whether code is a C data type that SQLGetData, SQLBindCol and
// SQLBindParameter accept ("S1003" for any other).
bool _yarvodm_valid_c_type(int16_t code) noexcept;

extern "C" {

// The worker of SQLBindCol, without the frame.
int16_t SQLBindCol_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* data, int64_t length,
                            int64_t* indicator);

// Records a binding in wbind_list (a node of the same column is overwritten);
// 0, or -1 when no node could be allocated.
int _yarvodm_BindColumn(dm_stmt* stmt, const dm_wbind* binding);
// Forgets the column's node, if any; 0.
int _yarvodm_UnBindColumn(dm_stmt* stmt, uint16_t column);
// Frees every node and empties wbind_list.
void _yarvodm_RemoveBind(dm_stmt* stmt);

// Widens the fetched values of every wide-bound column in the rows the last
// fetch filled. Returns 1 when a value had to be cut to fit its element (the
// fetch then reports "01004"), else 0.
int _yarvodm_ConvBindData(dm_stmt* stmt);
// The same for the first `rows` rows (capped at conv_rows), for callers that
// know how many rows the driver filled.
int _yarvodm_ConvBindRows(dm_stmt* stmt, uint64_t rows);

// Widens one narrow value in place: the driver wrote at most narrow_bytes
// bytes of terminated text at `narrow`; the wide text goes to `value`, an
// element of value_bytes bytes; the indicator (may be NULL) is turned into
// wide bytes. Returns 1 when the value was cut, else 0. A NULL indicator value
// leaves both alone.
int _yarvodm_bindConv_A2W(void* value, int64_t value_bytes, const void* narrow, int64_t narrow_bytes,
                          int64_t* indicator);

}
