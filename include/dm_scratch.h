// The scratch slots of a statement: owned buffers that hold the converted
// copies of a call's string arguments until the call is over.
#pragma once

#include <cstdint>

#include "dm_handles.h"

// Slots are fixed by the callers: a statement text in slot 0, the name
// arguments of a catalog function in slots 0 to n-1, a result buffer that is
// converted back in slot 0. A slot keeps its buffer while it is large enough,
// so repeated conversions into it allocate once. While an asynchronous call
// is pending on the statement no slot buffer is freed or replaced: its driver
// may still read the copies, and a conversion that would need a larger
// buffer then gives NULL.
extern "C" {
// A wide copy of narrow text (n bytes, or up to its terminator for SQL_NTS),
// terminated: at most n bytes are read. NULL for a slot above 7, a negative
// length other than SQL_NTS or no memory; a NULL text empties the slot.
wchar_t* _yarvodm_conv_var_A2W(dm_stmt* stmt, int slot, const char* text, int32_t length);
// A narrow copy in the locale of wide text (n characters, or up to its
// terminator for SQL_NTS), terminated: at most n characters are read, and the
// buffer holds n characters of the locale's longest encoding.
char* _yarvodm_conv_var_W2A(dm_stmt* stmt, int slot, const wchar_t* text, int32_t length);
// A buffer of at least size bytes, uninitialised; size 0 empties the slot.
void* _yarvodm_alloc_var(dm_stmt* stmt, int slot, uint32_t size);
// Empties all eight slots and clears scratch_used.
void _yarvodm_FreeStmtVars(dm_stmt* stmt);
// Frees the statement's parameter array (a malloc'd array of records) and
// sets params_capacity to 0.
void _yarvodm_FreeStmtParams(dm_stmt* stmt);
}
