// Workers that create and destroy statement and descriptor handles, and the
// cancel worker; the connection manager and the pool probe call them directly.
#pragma once

#include <cstdint>

#include "dm_handles.h"
#include "dm_lock.h"

extern "C" {
// A statement on a connected connection, with its driver statement and four
// implicit descriptors; every failure leaves nothing allocated. Diagnostics
// go onto the connection. Runs under the global mutex.
int16_t SQLAllocStmt_Internal(dm_dbc* dbc, void** out);
// SQLFreeStmt's worker (SQL_CLOSE, SQL_DROP, SQL_UNBIND, SQL_RESET_PARAMS); a
// successful SQL_DROP has released the driver's statement, and the caller
// then destroys the record with _yarvodm_dropstmt.
int16_t SQLFreeStmt_Internal(dm_stmt* stmt, uint16_t option);
// Unlinks and frees a statement record with everything it owns, without
// touching the driver's statement; SQL_INVALID_HANDLE for a record that is
// not a live statement of its connection. Runs under the global mutex.
int16_t _yarvodm_dropstmt(dm_stmt* stmt) REQUIRES(yarvo::global_mutex);
// SQLCancel's worker; busy tells whether another call on the statement was
// in progress when the cancel began.
int16_t SQLCancel_Internal(dm_stmt* stmt, int busy);
// An explicit descriptor on a connected ODBC 3 connection. Runs under the
// global mutex.
int16_t _SQLAllocHandle_DESC(dm_dbc* dbc, void** out);
// Releases an explicit descriptor (the caller frees the record once its
// handle_tag is 0); refuses an implicit one with "HY017".
int16_t _SQLFreeHandle_DESC(int16_t handle_type, dm_desc* desc);
}

namespace yarvo::stmt {
// Tests make the manager's own allocations of statement and descriptor
// records and of the row status array fail: fn is asked before each one and
// a true answer makes it fail as out of memory. NULL restores the default
// (never fail); the previous function is returned.
using AllocFailFn = bool (*)();
AllocFailFn set_alloc_failure(AllocFailFn fn) noexcept;
// Whether the next allocation is to fail.
bool alloc_fails() noexcept;
// Frees the explicit descriptors of a connection that is disconnecting (the
// statements using one fall back to their implicit descriptors); in_driver:
// the driver's handles are released first, the driver connection staying
// open. The records are kept, released, on the connection until it is freed.
// Runs under the global mutex.
void retire_explicit_descs(dm_dbc* dbc, bool in_driver) noexcept;
}  // namespace yarvo::stmt
