// The manager's narrow buffers behind columns bound as wide text to a narrow
// driver (dm_wbuf, in dm_bind.h): making, releasing and binding them.
#pragma once

#include <sqltypes.h>

#include <cstdint>

#include "dm_bind.h"

namespace yarvo::wbuf {

// The rows a fetch of the statement may fill: its rowset size however it was set.
uint64_t rows_needed(const dm_stmt* stmt);
// A zeroed buffer for the statement's rowset, row size and bind offset, for
// an application element of buffer_length bytes; false when out of memory.
// has_data and has_lengths: whether the driver is given its elements and its
// lengths (the application bound a buffer, an indicator).
bool make(dm_wbuf& out, const dm_stmt* stmt, int64_t buffer_length, bool has_data, bool has_lengths);
// The same with the rows, row size and bind offset of another buffer (one row
// column-wise without offset when it holds none).
bool make_like(dm_wbuf& out, const dm_wbuf& like, int64_t buffer_length, bool has_data, bool has_lengths);
void release(dm_wbuf& b) noexcept;
// Frees a node of a list of wide-bound columns with its buffer.
void free_node(dm_wbind* b) noexcept;
// Whether the buffer holds the statement's rowset at its row size and bind offset.
bool fits(const dm_wbuf& b, const dm_stmt* stmt);
// The addresses the driver is bound to (the bind offset taken off); NULL for
// what it was not given.
char* driver_data(const dm_wbuf& b);
SQLLEN* driver_lengths(const dm_wbuf& b);
// Binds the statement's column in the driver to the buffer as SQL_C_CHAR.
int16_t bind_column(dm_stmt* stmt, uint16_t column, const dm_wbuf& b);

}  // namespace yarvo::wbuf

// Keeping the manager's record of wide-bound columns in step with changes
// made through the descriptor functions, once the driver has taken them: a
// column's node is updated (and the driver's record pointed at its buffer
// again) or dropped (and the driver's record given the application's own
// buffers), so that a fetch writes only the buffers bound now.
extern "C" {
void _yarvodm_DescFieldSet(dm_desc* desc, int16_t record, int16_t field, void* value) EXCLUDES(yarvo::global_mutex);
void _yarvodm_DescRecSet(dm_desc* desc, int16_t record, int16_t type, int64_t length, void* data,
                         int64_t* string_length, int64_t* indicator) EXCLUDES(yarvo::global_mutex);
void _yarvodm_DescCopied(dm_desc* source, dm_desc* target) EXCLUDES(yarvo::global_mutex);
// After the driver answered a read of such a record: the application's own
// data pointer, indicator, length and type in place of the manager's.
void _yarvodm_DescFieldGot(dm_desc* desc, int16_t record, int16_t field, void* value) EXCLUDES(yarvo::global_mutex);
void _yarvodm_DescRecGot(dm_desc* desc, int16_t record, int16_t* type, int64_t* length) EXCLUDES(yarvo::global_mutex);
}
